#pragma once
// The settings file: where it lives, reading every key at start-up, defaults,
// and single-key reads and writes.

#include "core/GlobalState.h"

#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace orrelis {

// Builds settingsDir and settingsFile; creates the folder (one level) and an
// empty file when they are missing.
void getToolSettingsFile();

// Reads every start-up key in its order into the global record.
void readSettingsFile(const std::string& section, const std::string& file);

// Gives every empty field that has a default its default, and the default
// opacity to an opacity that is not a number from 20 to 100 (the range the
// preferences offer; below it the widget would be invisible to eye and click).
void validateInputs();

// One value; "" when absent or empty, at most 499 characters.
std::string fGetINISetting(const std::string& section, const std::string& key, const std::string& file);

// Several values in one read of the file, in the order of `keys`.
std::vector<std::string> fGetINISettings(const std::string& section, const std::vector<std::string_view>& keys,
                                         const std::string& file);

// Writes key=value at once; std::nullopt deletes the key. A failed write
// leaves the file as it was and is reported like any background write.
void sPutINISetting(const std::string& section, const std::string& key,
                    const std::optional<std::string>& value, const std::string& file);

// The settings field of the global record and the key the keys table names
// for it.
using SettingField = std::string GlobalState::*;

// The keys table's default of the field ("" when it has none).
std::string defaultOf(SettingField field);

// A write of the settings file that failed: the file and the OS's reason.
struct WriteFailure {
    std::string file;
    std::string reason;
    // "The settings file F cannot be written: R."
    std::string text() const;
};

// Sets the field and writes its key to the settings file at once (while a
// SettingsWriteBatch lives, when the batch ends).
void storeSetting(SettingField field, const std::string& value);

// While one lives, storeSetting only sets fields and notes them; when the
// outermost batch ends, the noted fields are written in one locked, atomic
// replace (the file ends as the single writes in their order would leave
// it, and a file that already holds the values is not touched).
class SettingsWriteBatch {
public:
    SettingsWriteBatch();
    ~SettingsWriteBatch();
    SettingsWriteBatch(const SettingsWriteBatch&) = delete;
    SettingsWriteBatch& operator=(const SettingsWriteBatch&) = delete;
};

// Writes the fields' current values, in the order given, in one locked,
// atomic replace of the settings file (created, and its folder too, when
// missing). A write the program makes by itself (a drag, the wheel, the
// tab) stays quiet when it fails: the first failure is told once on stderr
// and the program goes on with the values it holds.
void writeSettings(std::initializer_list<SettingField> fields);

// The same write for an act of the user that must report a failure itself
// (Save): what went wrong, or nullopt when the file was written.
std::optional<WriteFailure> saveSettings(std::initializer_list<SettingField> fields);

// The request of a second copy started with "unhide": finds the settings
// file and writes unhide=true, never through a message box. False, with
// the reason on stderr, when it cannot be written.
bool requestUnhide();

// Writes a value that starts the program at log-in (the root and sub key
// name the Windows location and are kept for the record only).
// "" when it was written, else what went wrong.
std::string savestring(const std::string& rootKey, const std::string& subKey, const std::string& valueName,
                       const std::string& data);

// Deletes the key "unhide" when it holds exactly "true", under the file's
// lock; true when this call took the request. A file that does not name the
// key is only scanned, never locked or parsed.
bool takeUnhideRequest();

}  // namespace orrelis
