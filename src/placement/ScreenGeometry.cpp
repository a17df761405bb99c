#include "placement/ScreenGeometry.h"

#include "core/Conversions.h"
#include "core/ErrorTrap.h"
#include "core/GlobalState.h"
#include "platform/Platform.h"
#include "platform/Toolkit.h"
#include "widget/cfMain.h"
#include "widget/cwPlanet.h"

#include <cmath>

namespace orrelis {
namespace {

constexpr const char* kModule = "Module Module1";

// Orientation hiding makes the planet fully transparent; the redraw shows
// it. In the other orientation the planet takes its opacity setting again.
void hidePlanetForOrientation(bool hide) {
    if (!gbl.planetWidget) return;
    if (!hide) {
        gbl.planetWidget->restoreOpacity();
        return;
    }
    gbl.planetWidget->setOpacity(0);
    gbl.planetWidget->Widget().Refresh();
}

// The primary screen's top-left corner on the virtual desktop (not 0, 0
// when another monitor lies to its left or above it).
QPoint screenOrigin() {
    return QPoint(platform().screen().displayLeft(), platform().screen().displayTop());
}

void placeAtPercentages(toolkit::Form& form) {
    if (gbl.hLocationPercPrefValue.empty() || gbl.vLocationPercPrefValue.empty()) return;
    const QPoint origin = screenOrigin();
    form.Move(origin.x() + toIntClamped(std::round(val(gbl.hLocationPercPrefValue) * gbl.screenWidthPixels / 100.0)),
              origin.y() + toIntClamped(std::round(val(gbl.vLocationPercPrefValue) * gbl.screenHeightPixels / 100.0)));
}

void keepOnScreen(toolkit::Form& form) {
    const QPoint origin = screenOrigin();
    const int left = form.Left() - origin.x();
    const int top = form.Top() - origin.y();
    if (left < 0) form.setLeft(origin.x() + 10);
    if (top < 0) form.setTop(origin.y());
    if (form.Left() - origin.x() > gbl.screenWidthPixels - 50)
        form.setLeft(origin.x() + gbl.screenWidthPixels - 150);
    if (form.Top() - origin.y() > gbl.screenHeightPixels - 50)
        form.setTop(origin.y() + gbl.screenHeightPixels - 150);
}

}  // namespace

void storeProportionalPosition() {
    toolkit::Form* form = fMain().planetForm.get();
    if (!form || gbl.widgetPosition != "1") return;
    if (gbl.screenWidthPixels <= 0 || gbl.screenHeightPixels <= 0) return;
    const QPoint origin = screenOrigin();
    gbl.hLocationPercPrefValue = cstr((form->Left() - origin.x()) * 100.0 / gbl.screenWidthPixels);
    gbl.vLocationPercPrefValue = cstr((form->Top() - origin.y()) * 100.0 / gbl.screenHeightPixels);
}

void createFormOnCurrentDisplay() {
    ResumeNextTrap trap("createFormOnCurrentDisplay", kModule);
    int left = 0, top = 0;
    trap.step([&] { left = platform().screen().displayLeft(); });
    trap.step([&] { top = platform().screen().displayTop(); });
    trap.step([&] { fMain().InitAndShowAsFreeForm(left, top, 1000, 1000, "planet Widget"); });
}

float fTwipsPerPixelX() {
    const int dpi = platform().screen().logicalDpiX();
    return dpi > 0 ? 72.0f / dpi * 20.0f : 15.0f;
}

float fTwipsPerPixelY() {
    const int dpi = platform().screen().logicalDpiY();
    return dpi > 0 ? 72.0f / dpi * 20.0f : 15.0f;
}

void determineScreenDimensions() {
    trapLeave("determineScreenDimensions", kModule, [] {
        gbl.twipsPerPixelX = clng(static_cast<double>(fTwipsPerPixelX()));
        gbl.twipsPerPixelY = clng(static_cast<double>(fTwipsPerPixelY()));
        gbl.screenHeightPixels = platform().screen().heightPixels();
        gbl.screenWidthPixels = platform().screen().widthPixels();
        const std::int64_t heightTwips = std::int64_t(gbl.screenHeightPixels) * gbl.twipsPerPixelY;
        const std::int64_t widthTwips = std::int64_t(gbl.screenWidthPixels) * gbl.twipsPerPixelX;
        gbl.screenHeightTwips = clng(static_cast<double>(heightTwips));
        gbl.screenWidthTwips = clng(static_cast<double>(widthTwips));
        gbl.oldScreenHeightPixels = gbl.screenHeightPixels;
        gbl.oldScreenWidthPixels = gbl.screenWidthPixels;
    });
}

void mainScreen() {
    trapLeave("mainScreen", kModule, [] {
        toolkit::Form* form = fMain().planetForm.get();
        if (!form) return;
        // No screen yet (0 x 0): nothing to place against.
        if (gbl.screenWidthPixels <= 0 || gbl.screenHeightPixels <= 0) return;
        const std::string previous = gbl.screenOrientation;
        gbl.screenOrientation =
            gbl.screenWidthPixels > gbl.screenHeightPixels ? "landscape" : "portrait";
        const bool proportional = gbl.widgetPosition == "1";
        if (proportional && !previous.empty() && previous != gbl.screenOrientation)
            placeAtPercentages(*form);

        if (gbl.screenOrientation == "landscape") {
            if (gbl.widgetLandscape == "1" && !gbl.landscapeHoffset.empty())
                form->Move(pixelValue(gbl.landscapeHoffset), pixelValue(gbl.landscapeYoffset));
            hidePlanetForOrientation(gbl.aspectHidden == "2");
        } else {
            if (gbl.widgetPortrait == "1")
                form->Move(pixelValue(gbl.portraitHoffset), pixelValue(gbl.portraitYoffset));
            hidePlanetForOrientation(gbl.aspectHidden == "1");
        }
        keepOnScreen(*form);
        storeProportionalPosition();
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
        gbl.oldScreenHeightPixels = gbl.screenHeightPixels;
        gbl.oldScreenWidthPixels = gbl.screenWidthPixels;
    });
}

}  // namespace orrelis
