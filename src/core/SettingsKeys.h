#pragma once
// The settings keys in the order start-up reads them, with their defaults.

#include "core/GlobalState.h"

#include <span>
#include <string>

namespace orrelis {

enum class KeyRead {
    AtStart,     // read from the file by readSettingsFile
    ForcedZero,  // never taken from the file: set to "0" at its place in the order
    NotAtStart,  // read or written elsewhere, never by readSettingsFile
};

struct SettingKey {
    const char* name;
    std::string GlobalState::*field;
    const char* defaultValue;  // nullptr: an empty value stays empty
    KeyRead read;
};

std::span<const SettingKey> settingKeys();

}  // namespace orrelis
