#pragma once
// Chooses the Qt platform before the application object is made (see
// DisplayChoice.h for the rules) and hands main() the arguments for it.

#include <string>
#include <vector>

namespace orrelis {

// An argument vector that outlives the QApplication built on it, as Qt
// requires; Qt removes the arguments it handles from it.
class QtArguments {
public:
    explicit QtArguments(std::vector<std::string> words);
    QtArguments(QtArguments&&) = default;
    QtArguments(const QtArguments&) = delete;
    QtArguments& operator=(const QtArguments&) = delete;

    int& count() { return count_; }
    char** values() { return pointers_.data(); }

private:
    std::vector<std::string> words_;
    std::vector<char*> pointers_;
    int count_ = 0;
};

// The program's arguments, plus "-platform xcb" when it must run on X11 and
// the user chose no platform. Prints a note on stderr when the user's
// choice is not X11. With no X11 display it says so on stderr, and in a
// message box where one can be shown, and ends the process with exit code 1
// at once: it never returns then.
QtArguments argumentsForDisplay(int argc, char* argv[]);

}  // namespace orrelis
