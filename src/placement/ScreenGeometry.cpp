#include "placement/ScreenGeometry.h"

#include "core/Conversions.h"
#include "core/ErrorTrap.h"
#include "core/GlobalState.h"
#include "platform/Platform.h"
#include "platform/Toolkit.h"
#include "widget/cfMain.h"
#include "widget/cwPlanet.h"

namespace orrelis {
namespace {

constexpr const char* kModule = "Module Module1";

// Orientation hiding makes the planet fully transparent; the redraw shows it.
void makePlanetInvisible() {
    if (!gbl.planetWidget) return;
    gbl.planetWidget->setOpacity(0);
    gbl.planetWidget->Widget().Refresh();
}

// The number at the start of an offset setting (text without one is 0).
int offsetValue(const std::string& text) { return static_cast<int>(val(text)); }

void placeAtPercentages(toolkit::Form& form) {
    if (gbl.hLocationPercPrefValue.empty() || gbl.vLocationPercPrefValue.empty()) return;
    form.Move(qRound(val(gbl.hLocationPercPrefValue) * gbl.screenWidthPixels / 100.0),
              qRound(val(gbl.vLocationPercPrefValue) * gbl.screenHeightPixels / 100.0));
}

void storePercentages(const toolkit::Form& form) {
    if (gbl.screenWidthPixels <= 0 || gbl.screenHeightPixels <= 0) return;
    gbl.hLocationPercPrefValue = cstr(form.Left() * 100.0 / gbl.screenWidthPixels);
    gbl.vLocationPercPrefValue = cstr(form.Top() * 100.0 / gbl.screenHeightPixels);
}

void keepOnScreen(toolkit::Form& form) {
    if (form.Left() < 0) form.setLeft(10);
    if (form.Top() < 0) form.setTop(0);
    if (form.Left() > gbl.screenWidthPixels - 50) form.setLeft(gbl.screenWidthPixels - 150);
    if (form.Top() > gbl.screenHeightPixels - 50) form.setTop(gbl.screenHeightPixels - 150);
}

}  // namespace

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
        const std::string previous = gbl.screenOrientation;
        gbl.screenOrientation =
            gbl.screenWidthPixels > gbl.screenHeightPixels ? "landscape" : "portrait";
        const bool proportional = gbl.widgetPosition == "1";
        if (proportional && !previous.empty() && previous != gbl.screenOrientation)
            placeAtPercentages(*form);

        if (gbl.screenOrientation == "landscape") {
            if (gbl.widgetLandscape == "1" && !gbl.landscapeHoffset.empty())
                form->Move(offsetValue(gbl.landscapeHoffset), offsetValue(gbl.landscapeYoffset));
            if (gbl.aspectHidden == "2") makePlanetInvisible();
        } else {
            if (gbl.widgetPortrait == "1")
                form->Move(offsetValue(gbl.portraitHoffset), offsetValue(gbl.portraitYoffset));
            if (gbl.aspectHidden == "1") makePlanetInvisible();
        }
        keepOnScreen(*form);
        if (proportional) storePercentages(*form);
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
