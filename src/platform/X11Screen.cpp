/*
 * Checks, through Qt's native X11 interface, whether the X display offers the RANDR extension;
 * false when not on X11 or with no application.
 */
#include "platform/X11Screen.h"

#include <QGuiApplication>

#include <X11/Xlib.h>

namespace orrelis {

bool x11ReportsScreenChanges() {
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    Display* display = x11 ? x11->display() : nullptr;
    int opcode = 0, event = 0, error = 0;
    return display && XQueryExtension(display, "RANDR", &opcode, &event, &error);
}

}  // namespace orrelis
