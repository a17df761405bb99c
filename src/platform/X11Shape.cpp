/*
 * Sets a top-level window's X11 bounding and input shapes from a Qt region, and asks the X server
 * about its state: whether a compositing manager owns its selection, whether a window is viewable,
 * and waiting until the server has handled every request. Each function reaches Xlib through the
 * display that Qt's X11 interface exposes. Without that display it does nothing, or gives a
 * neutral answer.
 */
#include "platform/X11Shape.h"

#include <QGuiApplication>
#include <QRegion>
#include <QWidget>

#include <X11/Xlib.h>
#include <X11/extensions/shape.h>

#include <cmath>
#include <string>
#include <vector>

namespace orrelis {

namespace {

Display* x11Display() {
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 ? x11->display() : nullptr;
}

}  // namespace

void applyX11Shape(QWidget* window, const QRegion& shape, bool bounding) {
    Display* display = x11Display();
    if (!display || !window) return;
    const qreal dpr = window->devicePixelRatioF();
    std::vector<XRectangle> rects;
    rects.reserve(static_cast<std::size_t>(shape.rectCount()));
    for (const QRect& r : shape) {
        // Logical pixels become device pixels: start edges round down and end edges (one past
        // right and bottom) round up, so the shape covers every pixel it touches. For example, x 1
        // and width 1 at dpr 1.5 become 1 to 3, which is width 2.
        const int left = static_cast<int>(std::floor(r.left() * dpr));
        const int top = static_cast<int>(std::floor(r.top() * dpr));
        const int right = static_cast<int>(std::ceil((r.right() + 1) * dpr));
        const int bottom = static_cast<int>(std::ceil((r.bottom() + 1) * dpr));
        rects.push_back({static_cast<short>(left), static_cast<short>(top),
                         static_cast<unsigned short>(right - left), static_cast<unsigned short>(bottom - top)});
    }
    const Window id = static_cast<Window>(window->winId());
    // The input shape is set from the rectangles every time; the bounding shape either gets the
    // same rectangles or is reset to none.
    for (const int kind : {ShapeBounding, ShapeInput}) {
        if (kind == ShapeBounding && !bounding) {
            XShapeCombineMask(display, id, ShapeBounding, 0, 0, None, ShapeSet);  // unshaped
            continue;
        }
        XShapeCombineRectangles(display, id, kind, 0, 0, rects.data(), static_cast<int>(rects.size()), ShapeSet,
                                Unsorted);
    }
    // Sent now, so the shape is in place before the window's new pixels.
    XFlush(display);
}

bool x11CompositorRunning() {
    Display* display = x11Display();
    if (!display) return false;
    // The selection name carries the default screen's number, for example _NET_WM_CM_S0 on screen
    // 0.
    const std::string name = "_NET_WM_CM_S" + std::to_string(DefaultScreen(display));
    return XGetSelectionOwner(display, XInternAtom(display, name.c_str(), False)) != None;
}

void syncX11() {
    if (Display* display = x11Display()) XSync(display, False);
}

bool x11WindowViewable(QWidget* window) {
    Display* display = x11Display();
    // Without a display or a window this answers true, so other platforms count as viewable.
    if (!display || !window) return true;
    XWindowAttributes attributes{};
    return XGetWindowAttributes(display, static_cast<Window>(window->winId()), &attributes) &&
           attributes.map_state == IsViewable;
}

}  // namespace orrelis
