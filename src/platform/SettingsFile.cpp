/*
 * Locates, creates, reads and writes the widget's settings file, linking each SettingKey from
 * settingKeys() to a GlobalState field through its member pointer. locateSettingsFile fills
 * gbl.settingsDir and gbl.settingsFile, which every write through writeEntries uses.
 * readSettingsFile loads the AtStart keys and validateInputs then fills in defaults. storeSetting
 * writes a field at once, or, while a SettingsWriteBatch is open, collects it for one write when
 * the outermost batch ends. Failed background writes go to stderr through the shared
 * failureReported flag, while saveSettings returns its failure; an unhide request is a key that
 * requestUnhide writes and takeUnhideRequest consumes.
 */
#include "platform/SettingsFile.h"

#include "core/Conversions.h"
#include "core/ErrorTrap.h"
#include "core/GlobalState.h"
#include "core/Hooks.h"
#include "core/SettingsKeys.h"
#include "platform/FileUtils.h"
#include "platform/IniStore.h"
#include "platform/Platform.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <utility>
#include <string_view>
#include <vector>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace orrelis {
namespace {

void createFolder(const std::string& dir) {
    // EEXIST is accepted so a folder that is already there is not an error; any other failure
    // raises kErrPathNotFound.
    if (::mkdir(dir.c_str(), 0755) != 0 && errno != EEXIST) raiseError(kErrPathNotFound);
}

void createEmptyFile(const std::string& file) {
    // Without O_TRUNC an existing file is opened and left as it is; only a missing file is created
    // empty.
    const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) raiseError(kErrPathFileAccess);
    ::close(fd);
}

// The widget's name as a folder name: its backslash becomes the separator.
std::string folderPart(std::string name) {
    for (char& c : name)
        if (c == '\\') c = '/';
    return name;
}

void locateSettingsFile() {
    // Both paths follow from widgetName; a name "a\b" gives the folder part "a/b".
    gbl.settingsDir = fSpecialFolder(kCsidlAppData) + folderPart(gbl.widgetName);
    gbl.settingsFile = gbl.settingsDir + "/settings.ini";
}

}  // namespace

void getToolSettingsFile() {
    trapLeave("getToolSettingsFile", "Form modMain", [] {
        locateSettingsFile();
        if (!fDirExists(gbl.settingsDir)) createFolder(gbl.settingsDir);
        if (!fFExists(gbl.settingsFile)) createEmptyFile(gbl.settingsFile);
    });
}

void readSettingsFile(const std::string& section, const std::string& file) {
    trapLeave("readSettingsFile", "Module common2", [&] {
        if (!fFExists(file)) return;
        // One read of the file and one pass over its text for every key.
        std::vector<std::string_view> names;
        for (const SettingKey& key : settingKeys())
            if (key.read == KeyRead::AtStart) names.emplace_back(key.name);
        // lookupAll answers in the order of names, and the loop below walks settingKeys with the
        // same filter in the same order, so each AtStart key takes the next value.
        const std::vector<std::string> values = ini::lookupAll(ini::readText(file), section, names);
        auto value = values.begin();
        for (const SettingKey& key : settingKeys()) {
            if (key.read == KeyRead::AtStart) gbl.*key.field = *value++;
            // ForcedZero keys become "0" on every read, whatever the file holds.
            if (key.read == KeyRead::ForcedZero) gbl.*key.field = "0";
        }
    });
}

void validateInputs() {
    trapLeave("validateInputs", "form modMain", [] {
        for (const SettingKey& key : settingKeys())
            if (key.defaultValue && (gbl.*key.field).empty()) gbl.*key.field = key.defaultValue;
        // Opacity must parse as a whole number from 20 to 100: "20" and "100" stay, while "19",
        // "150", "abc" or "" fall back to the default.
        const std::optional<double> opacity = wholeNumber(gbl.opacity);
        if (!opacity || !(*opacity >= 20 && *opacity <= 100)) gbl.opacity = defaultOf(&GlobalState::opacity);
    });
}

std::string fGetINISetting(const std::string& section, const std::string& key, const std::string& file) {
    std::string value;
    trapLeave("fGetINISetting", "module module1", [&] { value = ini::readValue(file, section, key); });
    return value;
}

std::vector<std::string> fGetINISettings(const std::string& section, const std::vector<std::string_view>& keys,
                                         const std::string& file) {
    // Sized in advance so that a trapped failure still returns one empty string per key.
    std::vector<std::string> values(keys.size());
    trapLeave("fGetINISetting", "module module1",
              [&] { values = ini::lookupAll(ini::readText(file), section, keys); });
    return values;
}

namespace {

// A folder deleted while the program runs is made again (with its parents)
// by the next write. "" when it is there, else why it cannot be made.
std::string makeSettingsFolder() {
    // With no settings folder set, nothing is made and the write goes ahead.
    if (gbl.settingsDir.empty() || fDirExists(gbl.settingsDir)) return "";
    std::error_code error;
    std::filesystem::create_directories(gbl.settingsDir, error);
    return error ? error.message() : "";
}

// Background writes stay quiet in the moment; the first one that fails is
// told once on stderr (and again only after a write has worked since), and
// the program goes on with the values it holds.
bool failureReported = false;

void reportInBackground(const std::optional<WriteFailure>& failure) {
    if (!failure || failureReported) {
        // A success clears the flag, and a repeated failure keeps it set; failures on three writes
        // in a row, then a success, then another failure print two lines.
        failureReported = failureReported && failure;
        return;
    }
    failureReported = true;
    std::fprintf(stderr, "orrelis: %s\n", failure->text().c_str());
    std::fflush(stderr);
}

std::optional<WriteFailure> writeEntries(const std::vector<ini::Entry>& entries) {
    std::string reason = makeSettingsFolder();
    // A folder error wins, and writeValues is then not attempted.
    if (reason.empty()) reason = ini::writeValues(gbl.settingsFile, gbl.settingsSection, entries).reason;
    if (reason.empty()) return std::nullopt;
    return WriteFailure{gbl.settingsFile, reason};
}

const SettingKey& keyOf(SettingField field) {
    for (const SettingKey& key : settingKeys())
        if (key.field == field) return key;
    // A field that no key names raises kErrInvalidCall.
    raiseError(kErrInvalidCall);
}

std::vector<ini::Entry> entriesOf(const std::vector<SettingField>& fields) {
    std::vector<ini::Entry> entries;
    for (const SettingField field : fields) entries.push_back({keyOf(field).name, gbl.*field});
    return entries;
}

}  // namespace

std::string WriteFailure::text() const { return "The settings file " + file + " cannot be written: " + reason + "."; }

void sPutINISetting(const std::string& section, const std::string& key,
                    const std::optional<std::string>& value, const std::string& file) {
    trapLeave("sPutINISetting", "module module1", [&] {
        const ini::WriteResult written = ini::writeValue(file, section, key, value);
        // A WriteResult that tests false carries the reason that is reported.
        reportInBackground(written ? std::nullopt : std::optional(WriteFailure{file, written.reason}));
    });
}

std::string defaultOf(SettingField field) {
    const char* value = keyOf(field).defaultValue;
    return value ? value : "";
}

namespace {

int openBatches = 0;
std::vector<SettingField> batchedFields;

void writeFields(const std::vector<SettingField>& fields) {
    trapLeave("writeSettings", "module module1", [&] { reportInBackground(writeEntries(entriesOf(fields))); });
    // Listeners are told even when the write failed or was trapped.
    hooks().settingsChanged();
}

}  // namespace

void storeSetting(SettingField field, const std::string& value) {
    gbl.*field = value;
    // Inside any open batch the value is only held in gbl until the outermost batch ends.
    if (openBatches > 0) {
        // A field stored twice is written once, where it was first stored.
        if (std::find(batchedFields.begin(), batchedFields.end(), field) == batchedFields.end())
            batchedFields.push_back(field);
        return;
    }
    writeFields({field});
}

SettingsWriteBatch::SettingsWriteBatch() { ++openBatches; }

SettingsWriteBatch::~SettingsWriteBatch() {
    // Nested batches decrement the count, and only the destructor that brings it to zero writes;
    // std::exchange empties the list before the write, so a store made from the settingsChanged
    // hook starts afresh.
    if (--openBatches > 0 || batchedFields.empty()) return;
    const std::vector<SettingField> fields = std::exchange(batchedFields, {});
    writeFields(fields);
}

// Writes at once, even while a batch is open.
void writeSettings(std::initializer_list<SettingField> fields) { writeFields(fields); }

std::optional<WriteFailure> saveSettings(std::initializer_list<SettingField> fields) {
    std::optional<WriteFailure> failure;
    // The failure goes to the caller instead of stderr, and failureReported is left untouched.
    trapLeave("saveSettings", "module module1", [&] { failure = writeEntries(entriesOf(fields)); });
    hooks().settingsChanged();
    return failure;
}

// Section and key are ignored; the autostart service stores the value under valueName.
std::string savestring(const std::string&, const std::string&, const std::string& valueName,
                       const std::string& data) {
    std::string failure;
    trapLeave("savestring", "module module1", [&] { failure = platform().autostart().setRunValue(valueName, data); });
    return failure;
}

bool requestUnhide() {
    // Sets the paths itself, so the request can be written without getToolSettingsFile having run;
    // writeEntries makes a missing folder.
    locateSettingsFile();
    std::optional<WriteFailure> failure;
    // An error trapped here is reported as "unexpected error".
    if (!trapLeave("requestUnhide", "module module1",
                   [&] { failure = writeEntries({{"unhide", std::string("true")}}); }))
        failure = WriteFailure{gbl.settingsFile, "unexpected error"};
    if (!failure) return true;
    std::fprintf(stderr, "orrelis unhide: %s\n", failure->text().c_str());
    std::fflush(stderr);
    return false;
}

bool takeUnhideRequest() {
    // Nearly always there is no request: a scan for the name, without the
    // lock and without parsing, settles that; only a file that names the
    // key is taken under the lock.
    return ini::mayHoldKey(gbl.settingsFile, "unhide") &&
           ini::takeIfEquals(gbl.settingsFile, gbl.settingsSection, "unhide", "true");
}

}  // namespace orrelis
