#include "widget/WidgetSettings.h"

#include "core/Conversions.h"
#include "core/ErrorTrap.h"
#include "core/GlobalState.h"
#include "core/Hooks.h"
#include "placement/Hiding.h"
#include "platform/DevicePixels.h"
#include "platform/Platform.h"
#include "platform/SettingsFile.h"
#include "platform/Toolkit.h"
#include "widget/cfMain.h"
#include "widget/cwPlanet.h"

namespace orrelis {

bool addImagesToImageList() {
    const std::string images = platform().process().programFolder() + "/resources/images/";
    // Each picture on its own. The About picture is only named here and read
    // when the panel is first shown; without it only the About panel is off.
    toolkit::imageList().addDeferred("about", images + "about.png");
    return trapLeave("addImagesToImageList", "Module modMain",
                     [&] { toolkit::imageList().add("planet", images + "Orrelis.png"); });
}

bool wantsTaskbarButton() {
    return (gbl.showTaskbar.empty() ? defaultOf(&GlobalState::showTaskbar) : gbl.showTaskbar) != "0";
}

void makeVisibleFormElements() {
    ResumeNextTrap trap("makeVisibleFormElements", "Module Module1");
    toolkit::Form* form = fMain().planetForm.get();
    if (!form) return;
    // The stored position as readSettingsFile has just read it from the file
    // (reading the file again would cost a second pass over a large file).
    // Kept in device pixels.
    trap.step([&] { form->setLeft(fromDevicePixels(pixelValue(gbl.maximiseFormX))); });
    trap.step([&] { form->setTop(fromDevicePixels(pixelValue(gbl.maximiseFormY))); });
    // Window managers read the window's type when they take it on: it is
    // set before the window shows.
    trap.step([&] { form->setShowInTaskbar(wantsTaskbarButton()); });
    // So are its size and shape, the planet's at its zoom and opacity: a
    // resize or a new shape after the map goes through the window manager or
    // exposes the window again, and without a compositor the first frame is
    // lost to it.
    trap.step([&] {
        validateInputs();
        applyPlanetZoomAndOpacity();
    });
    trap.step([&] { form->Show(); });
}

void applyPlanetZoomAndOpacity() {
    cwPlanet& planet = *gbl.planetWidget;
    planet.setZoom(val(gbl.gaugeSize) / 100.0);
    if (!planet.Hidden()) planet.setOpacity(val(gbl.opacity) / 100.0);
}

void adjustMainControls() {
    trapLeave("adjustMainControls", "Module modMain", [] {
        validateInputs();
        cwPlanet& planet = *gbl.planetWidget;
        applyPlanetZoomAndOpacity();
        planet.setZoomDirection(gbl.scrollWheelDirection == "0" ? "up" : "down");
        if (!planet.Hidden()) planet.Widget().Refresh();
        planet.setLocked(gbl.preventDragging != "0");
        fMain().planetForm->setShowInTaskbar(wantsTaskbarButton());
        setWindowZordering();
        setMainTooltips();
        setHidingTime();
        hooks().applySettingsToMenu();
    });
}

void setWindowZordering() {
    trapLeave("setWindowZordering", "Module modMain", [] {
        toolkit::Form* form = fMain().planetForm.get();
        // Not read yet (the form is being made): the validated level follows
        // with adjustMainControls, so the window never shows "below" first.
        if (!form || gbl.windowLevel.empty()) return;
        switch (toIntClamped(val(gbl.windowLevel))) {
        case 0: form->setLevel(toolkit::Form::Level::Below); break;
        case 1: form->setLevel(toolkit::Form::Level::Normal); break;
        case 2: form->setLevel(toolkit::Form::Level::Above); break;
        default: break;
        }
    });
}

void setMainTooltips() {
    trapLeave("setMainTooltips", "Module Module1", [] {
        gbl.planetWidget->Widget().ToolTip =
            gbl.enableTooltips == "1" ? "Use CTRL+mouse scrollwheel up/down to resize." : "";
        ChangeToolTipWidgetDefaultSettings(toolkit::tooltip().Widget());
    });
}

void ChangeToolTipWidgetDefaultSettings(toolkit::WidgetBase& widget) {
    trapLeave("ChangeToolTipWidgetDefaultSettings", "Module Module1", [&] {
        widget.Font.setFamily(QString::fromStdString(gbl.prefsFont));
        const double size = val(gbl.prefsFontSize);
        widget.Font.setPointSizeF(size > 0 ? size : val(defaultOf(&GlobalState::prefsFontSize)));
    });
}

void getkeypress(int keyCode, int shift) {
    trapLeave("getkeypress", "module module1", [&] {
        gbl.shiftKeyDown = false;
        if (shift != 0) gbl.shiftKeyDown = true;
        if (keyCode == 16) gbl.shiftKeyDown = true;
        // Later, from the event loop: the reload deletes the form whose key
        // handler is running.
        if (keyCode == 116) hooks().reload();
        // The Menu key, or Shift+F10: the widget menu at the planet's centre.
        if (keyCode == 93 || (keyCode == 121 && shift == 1)) hooks().popUpWidgetMenuAt(planetCentre());
    });
}

}  // namespace orrelis
