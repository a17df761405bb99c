/*
 * Creates numbered run-time errors and reports them. raiseError throws a VbError whose text comes
 * from a fixed table. The trap templates call reportCurrentException from their catch blocks. It
 * rethrows to find the number and text, then passes the formatted message to the showMessage hook
 * unless a QuietErrors guard is alive.
 */
#include "core/ErrorTrap.h"

#include "core/Hooks.h"

#include <map>

namespace orrelis {

std::string vbErrorDescription(int number) {
    static const std::map<int, std::string> descriptions = {
        {kErrInvalidCall, "Invalid procedure call or argument"},
        {kErrOverflow, "Overflow"},
        {kErrTypeMismatch, "Type mismatch"},
        {kErrFileNotFound, "File not found"},
        {kErrPathFileAccess, "Path/File access error"},
        {kErrPathNotFound, "Path not found"},
        {kErrInvalidProperty, "Invalid property value"},
        {kErrInvalidPicture, "Invalid picture"},
    };
    const auto it = descriptions.find(number);
    // Numbers missing from the table get the generic text, so any number can be raised.
    return it == descriptions.end() ? "Application-defined or object-defined error" : it->second;
}

VbError::VbError(int number) : VbError(number, vbErrorDescription(number)) {}

VbError::VbError(int number, const std::string& description)
    : std::runtime_error(description), number_(number) {}

void raiseError(int number) { throw VbError(number); }

std::string errorMessageText(int number, const std::string& description,
                             const std::string& procedure, const std::string& module) {
    return "Error " + std::to_string(number) + " (" + description + ") in procedure " + procedure +
           " of " + module;
}

namespace {
// This is a counter, so nested guards stay quiet until the outermost one is destroyed.
int quietDepth = 0;
}

QuietErrors::QuietErrors() { ++quietDepth; }
QuietErrors::~QuietErrors() { --quietDepth; }

void reportCurrentException(const char* procedure, const char* module) {
    if (quietDepth > 0) return;
    int number = kErrInvalidCall;
    std::string description = vbErrorDescription(kErrInvalidCall);
    try {
        // Rethrowing sorts the active exception by type, so this must only be called from inside a
        // catch block.
        throw;
    } catch (const VbError& e) {
        number = e.number();
        description = e.what();
    } catch (const std::exception& e) {
        // Other exceptions keep error 5 but use their own text, and an unknown type keeps error
        // 5's description.
        description = e.what();
    } catch (...) {
    }
    hooks().showMessage(kAppTitle, errorMessageText(number, description, procedure, module));
}

}  // namespace orrelis
