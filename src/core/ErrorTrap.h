#pragma once
// The program-wide error trap. A procedure that fails raises a VbError with
// one of the classic run-time error numbers; the trap around the procedure
// shows "Error N (description) in procedure P of M" in a message box
// captioned with the application's title and then either leaves the
// procedure or goes on with the next statement.

#include <exception>
#include <stdexcept>
#include <string>

namespace orrelis {

inline constexpr const char* kAppTitle = "Orrelis";

enum VbErrorNumber {
    kErrInvalidCall = 5,
    kErrOverflow = 6,
    kErrTypeMismatch = 13,
    kErrFileNotFound = 53,
    kErrPathFileAccess = 75,
    kErrPathNotFound = 76,
    kErrInvalidProperty = 380,
    kErrInvalidPicture = 481,
};

class VbError : public std::runtime_error {
public:
    explicit VbError(int number);
    VbError(int number, const std::string& description);
    int number() const { return number_; }

private:
    int number_;
};

// The classic description of a run-time error number.
std::string vbErrorDescription(int number);

[[noreturn]] void raiseError(int number);

// "Error N (description) in procedure P of M"
std::string errorMessageText(int number, const std::string& description,
                             const std::string& procedure, const std::string& module);

// Shows the message for the exception currently being handled.
void reportCurrentException(const char* procedure, const char* module);

// While one lives, trapped errors are not shown. The toolkit holds one
// around every paint: a message box opened from inside a paint would come
// back with every repaint, so a paint that fails just draws less. Whatever
// can fail for good (a picture that cannot be read) is reported once where
// it is loaded instead.
class QuietErrors {
public:
    QuietErrors();
    ~QuietErrors();
    QuietErrors(const QuietErrors&) = delete;
    QuietErrors& operator=(const QuietErrors&) = delete;
};

// Leaves the procedure on the first error: runs `body`, reports whatever it
// throws and returns false, or true when it ran through.
template <class F>
bool trapLeave(const char* procedure, const char* module, F&& body) {
    try {
        body();
        return true;
    } catch (...) {
        reportCurrentException(procedure, module);
        return false;
    }
}

// Goes on with the next statement: each step is trapped on its own, so a
// failing step is reported and the following steps still run. Procedures
// that report only errors with a number and then go on use it too: every
// raised error carries a non-zero number.
class ResumeNextTrap {
public:
    ResumeNextTrap(const char* procedure, const char* module)
        : procedure_(procedure), module_(module) {}

    template <class F>
    bool step(F&& statement) {
        return trapLeave(procedure_, module_, std::forward<F>(statement));
    }

private:
    const char* procedure_;
    const char* module_;
};

}  // namespace orrelis
