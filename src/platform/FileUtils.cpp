/*
 * Provides path tests, a special-folder lookup, a file-open flow, whole-file reading, exclusive
 * file creation and a clamped multiply-divide. The open flow has two steps that share one
 * module-level dialog record: selectFileTarget picks a start folder and refills the record, then
 * obtainOpenFileName shows the platform dialog built from it. obtainOpenFileName always reads
 * whatever record was filled last.
 */
#include "platform/FileUtils.h"

#include "core/Conversions.h"
#include "core/ErrorTrap.h"
#include "platform/Platform.h"

#include <QFile>
#include <QFileInfo>

#include <cmath>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace orrelis {

bool fFExists(const std::string& path) {
    if (path.empty()) return false;
    struct stat info {};
    // Readable is enough: the file is not opened (every start asks).
    return ::stat(path.c_str(), &info) == 0 && !S_ISDIR(info.st_mode) && ::access(path.c_str(), R_OK) == 0;
}

bool fDirExists(const std::string& path) {
    if (path.empty()) return false;
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

std::string fSpecialFolder(int csidl) {
    std::string folder = platform().folders().folder(csidl).value_or("");
    // Only one trailing slash is dropped, so "/home/u/.config/" becomes "/home/u/.config".
    if (!folder.empty() && folder.back() == '/') folder.pop_back();
    return folder;
}

std::string fGetDirectory(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    // A path with no slash gives "", and so does one whose only slash is first: "/x" gives "", not
    // "/".
    return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

namespace {
OpenFileDialogRecord dialogRecord;
}

const OpenFileDialogRecord& openFileDialogRecord() { return dialogRecord; }

void selectFileTarget(const std::string& currentPath, std::string& chosenPath) {
    std::string initialDir;
    // An existing file starts the dialog in its folder, and an existing folder starts it in
    // itself. Any other non-empty path starts it in the program folder; an empty path leaves the
    // dialog's own default.
    if (currentPath.empty()) initialDir.clear();
    else if (fFExists(currentPath)) initialDir = fGetDirectory(currentPath);
    else if (fDirExists(currentPath)) initialDir = currentPath;
    else initialDir = platform().process().programFolder();

    // Reset first, so that no field from an earlier use carries over.
    dialogRecord = OpenFileDialogRecord{};
    dialogRecord.title = "Select a File Target";
    dialogRecord.filter = "Text Files|*.txt|All Files|*.*";
    // Counted from 1, so this preselects the second filter, "All Files".
    dialogRecord.filterIndex = 2;
    dialogRecord.initialDir = initialDir;
    dialogRecord.maxFile = 255;

    std::string title;
    // The file title is not used here; only the path goes back.
    obtainOpenFileName(chosenPath, title);
}

void obtainOpenFileName(std::string& filePath, std::string& fileTitle) {
    const std::optional<std::string> chosen = platform().dialogs().openFile(
        dialogRecord.title, dialogRecord.filter, dialogRecord.filterIndex, dialogRecord.initialDir);
    // A cancelled dialog leaves both outputs untouched.
    if (!chosen) return;
    filePath = *chosen;
    fileTitle = QFileInfo(QString::fromStdString(*chosen)).fileName().toStdString();
}

std::optional<QString> readWholeTextFile(const std::string& path) {
    if (!fFExists(path)) return std::nullopt;
    QFile file(QString::fromStdString(path));
    if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
    const QByteArray bytes = file.readAll();
    // A read error partway through rejects the whole file rather than returning partial text.
    if (file.error() != QFileDevice::NoError) return std::nullopt;
    return QString::fromUtf8(bytes);
}

bool createNewEmptyFile(const std::string& path) {
    // O_EXCL makes the open fail when anything already bears the name, so an existing file is
    // never truncated.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0) return false;
    return ::close(fd) == 0;
}

std::int32_t fMulDiv(std::int32_t a, std::int32_t b, std::int32_t c) {
    if (c == 0) return -1;
    // The product in 64 bits: what a 32-bit product cannot hold still gives
    // a defined answer, clamped to the 32-bit range.
    const double quotient = static_cast<double>(static_cast<std::int64_t>(a) * b) / c;
    const double rounded = roundHalfEven(quotient);
    // For example, a = b = 100000 and c = 1 gives 1e10, which is clamped to INT32_MAX.
    if (rounded > INT32_MAX) return INT32_MAX;
    if (rounded < INT32_MIN) return INT32_MIN;
    return static_cast<std::int32_t>(rounded);
}

}  // namespace orrelis
