#pragma once
// The global state record: one instance, read and written directly by every
// subsystem. One text field per settings key, named like the key, plus the
// run-time fields of the widget.

#include <cstdint>
#include <string>

namespace orrelis {

class cwPlanet;
class cwAbout;

struct GlobalState {
    // Settings, as text (see SettingsKeys.cpp for keys, order and defaults).
    std::string startup, gaugeFunctions, planetSelection, enableTooltips, enableBalloonTooltips,
        showTaskbar, gaugeSize, scrollWheelDirection, aspectHidden, widgetPosition, widgetLandscape,
        widgetPortrait, landscapeHoffset, landscapeYoffset, portraitHoffset, portraitYoffset,
        vLocationPercPrefValue, hLocationPercPrefValue, prefsFont, prefsFontSize, prefsFontItalics,
        prefsFontColour, enableSounds, debug, dblClickCommand, openFile, defaultEditor,
        maximiseFormX, maximiseFormY, lastSelectedTab, skinTheme, windowLevel, preventDragging,
        opacity, widgetHidden, hidingTime, ignoreMouse, firstTimeRun, unhide, formXPos, formYPos;

    std::string widgetName, settingsSection, settingsDir, settingsFile;

    cwPlanet* planetWidget = nullptr;
    cwAbout* aboutWidget = nullptr;

    std::int32_t storedButtonFace = 0;

    // The screen record.
    std::int32_t twipsPerPixelX = 0, twipsPerPixelY = 0;
    std::int32_t screenWidthPixels = 0, screenHeightPixels = 0;
    std::int32_t screenWidthTwips = 0, screenHeightTwips = 0;
    std::int32_t oldScreenWidthPixels = 0, oldScreenHeightPixels = 0;
    std::string screenOrientation;

    std::int16_t minutesToHide = 0;
    std::int16_t revealTickCount = 0;
    bool shiftKeyDown = false;
};

extern GlobalState gbl;

// Resets the record: names set, settings and paths emptied, run-time fields
// zeroed. No input or output.
void initialiseGlobalVars();

}  // namespace orrelis
