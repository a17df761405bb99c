/*
 * Implements the planet widget, with every setter and handler run inside trapLeave under its own
 * name and this module's name. The constructor connects the widget's Paint, MouseDown and
 * MouseWheel signals to the handlers here. Painting scales the context by zoom_ and draws the
 * "planet" surface at opacity_. A Ctrl + wheel step changes the zoom through setZoom, which clamps
 * it and asks for a redraw, and then stores the new size as a setting.
 */
#include "widget/cwPlanet.h"

#include "core/Conversions.h"
#include "core/ErrorTrap.h"
#include "core/GlobalState.h"
#include "core/Hooks.h"
#include "platform/SettingsFile.h"

namespace orrelis {

constexpr const char* kModule = "Class Module cwplanet";

cwPlanet::cwPlanet() {
    // initialiseVars sets both offsets to 0, so the 15 and 27 must be assigned after it or they
    // would be lost.
    trapLeave("Class_Initialize", kModule, [this] {
        initialiseVars();
        pictureLeft_ = 15;
        pictureTop_ = 27;
        // The bounds are given as a callable over this, so they read zoom_ when called rather than
        // the 0.1 set below.
        W.setPaintBounds([this] { return pictureRect(); });
        zoom_ = 0.1;
        connect(&W, &toolkit::WidgetBase::Paint, this,
                [this](toolkit::PaintContext& cc, double x, double y, double w, double h) {
                    W_Paint(cc, x, y, w, h);
                });
        connect(&W, &toolkit::WidgetBase::MouseDown, this, &cwPlanet::W_MouseDown);
        connect(&W, &toolkit::WidgetBase::MouseWheel, this, &cwPlanet::W_MouseWheel);
    });
}

void cwPlanet::initialiseVars() {
    trapLeave("initialiseVars", kModule, [this] {
        pictureLeft_ = 0;
        pictureTop_ = 0;
    });
}

void cwPlanet::setZoom(double zoom) {
    trapLeave("Zoom", kModule, [&] {
        // The early return compares with the stored value before clamping. After setZoom(1.5)
        // stores 1.2, a second setZoom(1.5) is unequal again, so it clamps and refreshes once
        // more.
        if (zoom == zoom_) return;
        zoom_ = zoom;
        if (zoom_ > kMaxZoom) zoom_ = kMaxZoom;
        else if (zoom_ < kMinZoom) zoom_ = kMinZoom;
        W.Refresh();
    });
}

void cwPlanet::setZoomDirection(const std::string& direction) {
    trapLeave("ZoomDirection", kModule, [&] {
        if (direction == zoomDirection_) return;
        zoomDirection_ = direction;
        W.Refresh();
    });
}

void cwPlanet::setOpacity(double opacity) {
    trapLeave("opacity", kModule, [&] {
        // No refresh is asked for, so the new opacity shows only at the next paint.
        if (opacity != opacity_) opacity_ = opacity;
    });
}

void cwPlanet::setHidden(bool hidden) {
    trapLeave("Hidden", kModule, [&] {
        if (hidden == hidden_) return;
        hidden_ = hidden;
        // Showing takes the global opacity setting as a percentage: a setting of 80 gives 0.8.
        opacity_ = hidden ? 0.0 : val(gbl.opacity) / 100.0;
        W.Refresh();
    });
}

QRectF cwPlanet::pictureRect() const {
    // Offset and size are both scaled, so at zoom 0.1 the box is (1.5, 2.7, 57, 57).
    return QRectF(pictureLeft_ * zoom_, pictureTop_ * zoom_, kPictureSize * zoom_, kPictureSize * zoom_);
}

void cwPlanet::W_Paint(toolkit::PaintContext& cc, double, double, double width, double height) {
    trapLeave("W_Paint", kModule, [&] { Draw(cc, width, height, opacity_); });
}

// Width and height are ignored. The scale is applied before save(), so restore() does not undo it.
void cwPlanet::Draw(toolkit::PaintContext& cc, double, double, double alpha) {
    trapLeave("Draw", kModule, [&] {
        cc.translate(0, 0);
        cc.scale(zoom_, zoom_);
        cc.save();
        cc.renderSurfaceContent("planet", pictureLeft_, pictureTop_, kPictureSize, kPictureSize, 1, alpha);
        cc.restore();
    });
}

void cwPlanet::W_MouseDown(int button, int, double, double) {
    trapLeave("W_MouseDown", kModule, [&] {
        // Only button 2 opens the menu. Every other button is ignored.
        if (button == 2) hooks().popUpWidgetMenu();
    });
}

void cwPlanet::W_MouseWheel(int mouseKeys, int, int lineOffset, double, double) {
    trapLeave("W_MouseWheel", kModule, [&] {
        if (gbl.ignoreMouse == "1") return;
        // Equality rather than a flag test, so Control held together with any other key does not
        // zoom.
        if (mouseKeys != toolkit::kMkControl) return;
        // "up" reverses the wheel, and any other direction, empty included, zooms the other way.
        // From zoom 0.5 with lineOffset 3, "up" gives 0.44 and anything else 0.56.
        if (zoomDirection_ == "up") setZoom(zoom_ - 0.02 * lineOffset);
        else setZoom(zoom_ + 0.02 * lineOffset);
        // The stored value is the clamped zoom times 100, a percentage. It is stored even when
        // setZoom made no change.
        storeSetting(&GlobalState::gaugeSize, ltrim(cstr(Zoom() * 100)));
    });
}

}  // namespace orrelis
