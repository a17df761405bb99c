#pragma once
// The placement rules that keep the widget on the screen, in its landscape
// or portrait place, or invisible in one orientation: a pure function of the
// screen, the window's position and the settings. mainScreen
// (ScreenGeometry.h) feeds it from the global record and applies the result.

#include "core/Hooks.h"

#include <string>

namespace orrelis {

// The inputs, named like the fields of the global record they come from.
struct PlacementInput {
    int screenWidthPixels = 0;
    int screenHeightPixels = 0;
    // The orientation the rules found last time ("" before the first time).
    std::string screenOrientation;
    WindowPosition window;
    // Settings.
    std::string widgetPosition, widgetLandscape, widgetPortrait, landscapeHoffset, landscapeYoffset,
        portraitHoffset, portraitYoffset, aspectHidden, hLocationPercPrefValue, vLocationPercPrefValue;
};

struct PlacementResult {
    std::string screenOrientation;  // "landscape" or "portrait"
    WindowPosition window;
    // Orientation hiding applies: the planet is to be made fully transparent.
    bool hide = false;
    // The stored percentages: refreshed with proportional positioning,
    // otherwise the input's.
    std::string hLocationPercPrefValue, vLocationPercPrefValue;
};

PlacementResult placementRules(const PlacementInput& in);

}  // namespace orrelis
