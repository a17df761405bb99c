/*
 * Connects the global record to the pure placement rules. determineScreenDimensions measures the
 * screen and the twips-per-pixel ratios into gbl. mainScreen copies gbl into a PlacementInput and
 * runs placementRules. It writes the orientation and percentages back, then hides or moves the
 * planet through the hooks. rotationTimer_Timer re-reads the screen size and calls mainScreen only
 * when the size differs from the one last seen. Each entry point runs its body under an error trap
 * named with kModule.
 */
#include "placement/ScreenGeometry.h"

#include "core/Conversions.h"
#include "core/ErrorTrap.h"
#include "core/GlobalState.h"
#include "core/Hooks.h"
#include "placement/PlacementRules.h"
#include "platform/Platform.h"

namespace orrelis {
namespace {

constexpr const char* kModule = "Module Module1";

PlacementInput placementInput(WindowPosition window) {
    PlacementInput in;
    in.screenWidthPixels = gbl.screenWidthPixels;
    in.screenHeightPixels = gbl.screenHeightPixels;
    in.screenOrientation = gbl.screenOrientation;
    in.window = window;
    in.widgetPosition = gbl.widgetPosition;
    in.widgetLandscape = gbl.widgetLandscape;
    in.widgetPortrait = gbl.widgetPortrait;
    in.landscapeHoffset = gbl.landscapeHoffset;
    in.landscapeYoffset = gbl.landscapeYoffset;
    in.portraitHoffset = gbl.portraitHoffset;
    in.portraitYoffset = gbl.portraitYoffset;
    in.aspectHidden = gbl.aspectHidden;
    in.hLocationPercPrefValue = gbl.hLocationPercPrefValue;
    in.vLocationPercPrefValue = gbl.vLocationPercPrefValue;
    return in;
}

}  // namespace

float fTwipsPerPixelX() {
    const int dpi = platform().screen().logicalDpiX();
    // There are 1440 twips to an inch and 72 points to an inch, so 96 dpi gives 72/96*20 = 15. A
    // dpi of 0 or less falls back to that 96-dpi value.
    return dpi > 0 ? 72.0f / dpi * 20.0f : 15.0f;
}

float fTwipsPerPixelY() {
    const int dpi = platform().screen().logicalDpiY();
    return dpi > 0 ? 72.0f / dpi * 20.0f : 15.0f;
}

void determineScreenDimensions() {
    trapLeave("determineScreenDimensions", kModule, [] {
        // At 120 dpi the ratio is 72/120*20 = 12.
        gbl.twipsPerPixelX = clng(static_cast<double>(fTwipsPerPixelX()));
        gbl.twipsPerPixelY = clng(static_cast<double>(fTwipsPerPixelY()));
        gbl.screenHeightPixels = platform().screen().heightPixels();
        gbl.screenWidthPixels = platform().screen().widthPixels();
        // The product is widened to 64 bits so that pixels times twips cannot overflow int before
        // clng converts it.
        const std::int64_t heightTwips = std::int64_t(gbl.screenHeightPixels) * gbl.twipsPerPixelY;
        const std::int64_t widthTwips = std::int64_t(gbl.screenWidthPixels) * gbl.twipsPerPixelX;
        gbl.screenHeightTwips = clng(static_cast<double>(heightTwips));
        gbl.screenWidthTwips = clng(static_cast<double>(widthTwips));
        // Recording the measured size as the old size means the next rotation tick sees no change
        // until the screen's size really changes.
        gbl.oldScreenHeightPixels = gbl.screenHeightPixels;
        gbl.oldScreenWidthPixels = gbl.screenWidthPixels;
    });
}

void mainScreen() {
    trapLeave("mainScreen", kModule, [] {
        const std::optional<WindowPosition> window = hooks().planetPosition();
        // Without a planet position nothing is placed, and gbl keeps its orientation and
        // percentages.
        if (!window) return;
        const PlacementResult placed = placementRules(placementInput(*window));
        gbl.screenOrientation = placed.screenOrientation;
        gbl.hLocationPercPrefValue = placed.hLocationPercPrefValue;
        gbl.vLocationPercPrefValue = placed.vLocationPercPrefValue;
        if (placed.hide) hooks().makePlanetInvisible();
        // The planet is moved only when the rules changed its left or top.
        if (placed.window.left != window->left || placed.window.top != window->top)
            hooks().movePlanet(placed.window);
    });
}

void rotationTimer_Timer() {
    ResumeNextTrap trap("rotationTimer_Timer", kModule);
    trap.step([] {
        gbl.screenHeightPixels = platform().screen().heightPixels();
        gbl.screenWidthPixels = platform().screen().widthPixels();
    });
    trap.step([] {
        if (gbl.screenHeightPixels == gbl.oldScreenHeightPixels &&
            gbl.screenWidthPixels == gbl.oldScreenWidthPixels)
            return;
        mainScreen();
        // The old size is recorded after the rules ran, so the same size does not re-run them on
        // the next tick.
        gbl.oldScreenHeightPixels = gbl.screenHeightPixels;
        gbl.oldScreenWidthPixels = gbl.screenWidthPixels;
    });
}

}  // namespace orrelis
