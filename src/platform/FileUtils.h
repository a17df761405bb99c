#pragma once
// File, folder, dialog and arithmetic helpers shared by the whole program.

#include <QString>

#include <cstdint>
#include <optional>
#include <string>

namespace orrelis {

// True when an existing file (not a folder) can be opened at the path.
bool fFExists(const std::string& path);
// True when the path names an existing folder.
bool fDirExists(const std::string& path);
// The special folder's path without a trailing separator, or "".
std::string fSpecialFolder(int csidl);
// Everything before the last separator, or "".
std::string fGetDirectory(const std::string& path);

// The file-open dialog record, refilled on every use.
struct OpenFileDialogRecord {
    std::string title;
    std::string filter;  // description|pattern pairs
    int filterIndex = 0;
    std::string initialDir;
    std::size_t maxFile = 0;
};
const OpenFileDialogRecord& openFileDialogRecord();

// Lets the user pick a file, starting where `currentPath` points; on a
// confirmed choice `chosenPath` receives the full path, else it is unchanged.
void selectFileTarget(const std::string& currentPath, std::string& chosenPath);
void obtainOpenFileName(std::string& filePath, std::string& fileTitle);

// The whole text of a file, or nullopt when it is missing or unreadable.
std::optional<QString> readWholeTextFile(const std::string& path);

// Puts a file's text into a control with text()/setText(), or after its
// current text when `append` is true. A missing or unreadable file leaves
// the control alone.
template <class Control>
void LoadFileToTB(Control& control, const std::string& path, bool append = false) {
    const std::optional<QString> text = readWholeTextFile(path);
    if (!text) return;
    control.setText(append ? control.text() + *text : *text);
}

// Creates an empty file, only where none exists yet; false when the file
// was there already or could not be made.
bool createNewEmptyFile(const std::string& path);

// a * b / c rounded half to even; -1 when c is 0.
std::int32_t fMulDiv(std::int32_t a, std::int32_t b, std::int32_t c);

}  // namespace orrelis
