/*
 * Holds the table of settings keys. Each row gives the key's name in the file, the GlobalState
 * string member it fills, its default and when it is read. The rows are in the order start-up
 * reads them, and settingKeys hands out a view of this static array, which lives for the whole
 * run.
 */
#include "core/SettingsKeys.h"

#include <array>

namespace orrelis {
namespace {

using G = GlobalState;
// Short alias that keeps each row on one line; all but four rows use it.
constexpr auto A = KeyRead::AtStart;

// The array's element type and length are deduced from the rows, so adding a key needs only a new
// row in its place in the order. A nullptr default is used for the offsets, percentages, file
// paths and form sizes, whose empty values stay empty.
const std::array kKeys = {
    SettingKey{"startup", &G::startup, "1", A},
    SettingKey{"gaugeFunctions", &G::gaugeFunctions, "1", A},
    SettingKey{"planetSelection", &G::planetSelection, "0", A},
    SettingKey{"enableTooltips", &G::enableTooltips, "1", A},
    SettingKey{"enableBalloonTooltips", &G::enableBalloonTooltips, "1", A},
    SettingKey{"showTaskbar", &G::showTaskbar, "0", A},
    SettingKey{"gaugeSize", &G::gaugeSize, "25", A},
    SettingKey{"scrollWheelDirection", &G::scrollWheelDirection, "1", A},
    SettingKey{"aspectHidden", &G::aspectHidden, "0", A},
    SettingKey{"widgetPosition", &G::widgetPosition, "0", A},
    SettingKey{"widgetLandscape", &G::widgetLandscape, "0", A},
    SettingKey{"widgetPortrait", &G::widgetPortrait, "0", A},
    SettingKey{"landscapeHoffset", &G::landscapeHoffset, nullptr, A},
    SettingKey{"landscapeYoffset", &G::landscapeYoffset, nullptr, A},
    SettingKey{"portraitHoffset", &G::portraitHoffset, nullptr, A},
    SettingKey{"portraitYoffset", &G::portraitYoffset, nullptr, A},
    SettingKey{"vLocationPercPrefValue", &G::vLocationPercPrefValue, nullptr, A},
    SettingKey{"hLocationPercPrefValue", &G::hLocationPercPrefValue, nullptr, A},
    SettingKey{"prefsFont", &G::prefsFont, "times new roman", A},
    SettingKey{"prefsFontSize", &G::prefsFontSize, "8", A},
    SettingKey{"prefsFontItalics", &G::prefsFontItalics, "false", A},
    SettingKey{"prefsFontColour", &G::prefsFontColour, "0", A},
    SettingKey{"enableSounds", &G::enableSounds, "1", A},
    SettingKey{"debug", &G::debug, "0", A},
    SettingKey{"dblClickCommand", &G::dblClickCommand, nullptr, A},
    SettingKey{"openFile", &G::openFile, nullptr, A},
    SettingKey{"defaultEditor", &G::defaultEditor, nullptr, A},
    SettingKey{"maximiseFormX", &G::maximiseFormX, nullptr, A},
    SettingKey{"maximiseFormY", &G::maximiseFormY, nullptr, A},
    SettingKey{"lastSelectedTab", &G::lastSelectedTab, "general", A},
    SettingKey{"skinTheme", &G::skinTheme, "dark", A},
    SettingKey{"windowLevel", &G::windowLevel, "1", A},
    SettingKey{"preventDragging", &G::preventDragging, "0", A},
    SettingKey{"opacity", &G::opacity, "100", A},
    SettingKey{"widgetHidden", &G::widgetHidden, "0", KeyRead::ForcedZero},
    SettingKey{"hidingTime", &G::hidingTime, "0", A},
    SettingKey{"ignoreMouse", &G::ignoreMouse, "0", A},
    SettingKey{"firstTimeRun", &G::firstTimeRun, "true", A},
    SettingKey{"unhide", &G::unhide, nullptr, KeyRead::NotAtStart},
    SettingKey{"formXPos", &G::formXPos, nullptr, KeyRead::NotAtStart},
    SettingKey{"formYPos", &G::formYPos, nullptr, KeyRead::NotAtStart},
};

}  // namespace

// The span refers to the array without copying it, and it stays valid because kKeys has static
// storage.
std::span<const SettingKey> settingKeys() { return kKeys; }

}  // namespace orrelis
