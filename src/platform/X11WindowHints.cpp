#include "platform/X11WindowHints.h"

#include "platform/X11Shape.h"

#include <QGuiApplication>
#include <QRect>
#include <QWindow>
#include <QWidget>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace orrelis {
namespace {

Display* x11Display() {
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 ? x11->display() : nullptr;
}

std::vector<Atom> readStates(Display* display, Window window, Atom netWmState) {
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    std::vector<Atom> states;
    if (XGetWindowProperty(display, window, netWmState, 0, 64, False, XA_ATOM, &type, &format,
                           &count, &after, &data) == Success && data) {
        if (type == XA_ATOM && format == 32) {
            const auto* atoms = reinterpret_cast<const long*>(data);
            states.assign(atoms, atoms + count);
        }
        XFree(data);
    }
    return states;
}

// Asks the window manager to add or remove one state of a mapped window.
void requestState(Display* display, Window window, Atom netWmState, Atom state, bool on) {
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = netWmState;
    event.xclient.format = 32;
    event.xclient.data.l[0] = on ? 1 : 0;  // _NET_WM_STATE_ADD / _REMOVE
    event.xclient.data.l[1] = static_cast<long>(state);
    event.xclient.data.l[3] = 1;  // source: an application
    XSendEvent(display, DefaultRootWindow(display), False,
               SubstructureRedirectMask | SubstructureNotifyMask, &event);
}

// True once the window has been handed to the X server to map: its
// QWindow turns visible after the widget's show event, right before the map.
bool mapRequested(QWidget* window) {
    return window->windowHandle() && window->windowHandle()->isVisible();
}

void writeAtoms(Display* display, Window window, Atom property, const std::vector<Atom>& atoms) {
    XChangeProperty(display, window, property, XA_ATOM, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(atoms.data()), static_cast<int>(atoms.size()));
}

}  // namespace

// Before the map the states and the type are properties of the window, which
// the window manager reads when it takes the window on. A mapped window's
// states belong to the window manager: only the ones that differ are asked
// for, since every request makes it rewrite the property and every rewrite
// costs the toolkit a round trip.
void applyX11WindowHints(QWidget* window, const X11WindowHints& hints) {
    Display* display = x11Display();
    if (!display || !window) return;
    const Window id = static_cast<Window>(window->winId());
    const Atom netWmState = XInternAtom(display, "_NET_WM_STATE", False);
    const std::pair<const char*, bool> wanted[] = {
        {"_NET_WM_STATE_BELOW", hints.below},
        {"_NET_WM_STATE_ABOVE", hints.above},
        {"_NET_WM_STATE_SKIP_TASKBAR", hints.skipTaskbar},
        {"_NET_WM_STATE_SKIP_PAGER", hints.skipTaskbar},
    };
    const bool mapped = mapRequested(window);
    const std::vector<Atom> current = readStates(display, id, netWmState);
    std::vector<Atom> states = current;
    for (const auto& [name, on] : wanted) {
        const Atom atom = XInternAtom(display, name, False);
        const bool set = std::ranges::find(current, atom) != current.end();
        if (set == on) continue;
        std::erase(states, atom);
        if (on) states.push_back(atom);
        if (mapped) requestState(display, id, netWmState, atom, on);
    }
    // Also written for a window whose map the window manager has not taken
    // yet: it reads the property then, and drops requests for a window it
    // does not manage.
    if (states != current) writeAtoms(display, id, netWmState, states);
    if (!mapped) {
        const Atom type = XInternAtom(
            display, hints.utility ? "_NET_WM_WINDOW_TYPE_UTILITY" : "_NET_WM_WINDOW_TYPE_NORMAL", False);
        writeAtoms(display, id, XInternAtom(display, "_NET_WM_WINDOW_TYPE", False), {type});
    }
    XFlush(display);
}

void setWindowAspectRatio(QWidget* window, std::optional<QSize> ratio) {
    Display* display = x11Display();
    if (!display || !window) return;
    const Window id = static_cast<Window>(window->winId());
    XSizeHints hints{};
    long supplied = 0;
    XGetWMNormalHints(display, id, &hints, &supplied);
    if (ratio) {
        hints.flags |= PAspect;
        hints.min_aspect.x = hints.max_aspect.x = ratio->width();
        hints.min_aspect.y = hints.max_aspect.y = ratio->height();
    } else {
        hints.flags &= ~PAspect;
    }
    XSetWMNormalHints(display, id, &hints);
    XFlush(display);
}

namespace {

bool windowManagerSupports(Display* display, const char* name) {
    const Atom wanted = XInternAtom(display, name, False);
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    bool found = false;
    if (XGetWindowProperty(display, DefaultRootWindow(display), XInternAtom(display, "_NET_SUPPORTED", False),
                           0, 4096, False, XA_ATOM, &type, &format, &count, &after, &data) == Success && data) {
        if (type == XA_ATOM && format == 32) {
            const auto* atoms = reinterpret_cast<const long*>(data);
            found = std::find(atoms, atoms + count, static_cast<long>(wanted)) != atoms + count;
        }
        XFree(data);
    }
    return found;
}

}  // namespace

bool startX11Move(QWidget* window, QPoint pointer) {
    Display* display = x11Display();
    if (!display || !window || !window->isVisible() ||
        !windowManagerSupports(display, "_NET_WM_MOVERESIZE"))
        return false;
    const qreal dpr = window->devicePixelRatioF();
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = static_cast<Window>(window->winId());
    event.xclient.message_type = XInternAtom(display, "_NET_WM_MOVERESIZE", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = std::lround(pointer.x() * dpr);
    event.xclient.data.l[1] = std::lround(pointer.y() * dpr);
    event.xclient.data.l[2] = 8;  // _NET_WM_MOVERESIZE_MOVE
    event.xclient.data.l[3] = Button1;
    event.xclient.data.l[4] = 1;  // source: an application
    // The window manager grabs the pointer for its move: ours (held since
    // the press) goes first.
    XUngrabPointer(display, CurrentTime);
    XSendEvent(display, DefaultRootWindow(display), False,
               SubstructureRedirectMask | SubstructureNotifyMask, &event);
    XFlush(display);
    return true;
}

namespace {

// The X server's time now: the stamp on a property change of a window made
// on a connection of our own, as Qt's connection hands its events to Qt.
std::optional<Time> serverTime(Display* display) {
    Display* own = XOpenDisplay(DisplayString(display));
    if (!own) return std::nullopt;
    XSetWindowAttributes attributes{};
    attributes.event_mask = PropertyChangeMask;
    const Window probe = XCreateWindow(own, DefaultRootWindow(own), -1, -1, 1, 1, 0, CopyFromParent,
                                       InputOnly, CopyFromParent, CWEventMask, &attributes);
    const Atom name = XInternAtom(own, "_ORRELIS_TIME", False);
    XChangeProperty(own, probe, name, XA_STRING, 8, PropModeAppend, nullptr, 0);
    XEvent event{};
    XWindowEvent(own, probe, PropertyChangeMask, &event);
    XCloseDisplay(own);
    return event.xproperty.time;
}

// The window that carries the window's user time: the one it names in
// _NET_WM_USER_TIME_WINDOW, or itself.
Window userTimeWindow(Display* display, Window window) {
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    Window carrier = window;
    if (XGetWindowProperty(display, window, XInternAtom(display, "_NET_WM_USER_TIME_WINDOW", False), 0, 1,
                           False, XA_WINDOW, &type, &format, &count, &after, &data) == Success && data) {
        if (type == XA_WINDOW && format == 32 && count == 1) carrier = *reinterpret_cast<const Window*>(data);
        XFree(data);
    }
    return carrier;
}

}  // namespace

void raiseX11Window(QWidget* window) {
    Display* display = x11Display();
    if (!display || !window || !window->isVisible()) return;
    const Window id = static_cast<Window>(window->winId());
    // Managers that keep windows from pushing in front of the one in use
    // (metacity, marco, mutter) honour a raise from a window whose user time
    // is not older than the active window's. The raise is the user's own
    // wish (the level they chose), so a mapped window's user time becomes
    // now. It gives the window no focus: only a map or an activation asks
    // for that.
    if (x11WindowViewable(window)) {
        if (const std::optional<Time> now = serverTime(display)) {
            const long stamp = static_cast<long>(*now);
            XChangeProperty(display, userTimeWindow(display, id), XInternAtom(display, "_NET_WM_USER_TIME", False),
                            XA_CARDINAL, 32, PropModeReplace, reinterpret_cast<const unsigned char*>(&stamp), 1);
        }
    }
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = id;
    event.xclient.message_type = XInternAtom(display, "_NET_RESTACK_WINDOW", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = 2;  // source: a pager, which managers obey without focus rules
    event.xclient.data.l[1] = None;  // no sibling: the top of the layer
    event.xclient.data.l[2] = Above;
    XSendEvent(display, DefaultRootWindow(display), False,
               SubstructureRedirectMask | SubstructureNotifyMask, &event);
    XRaiseWindow(display, id);
    XFlush(display);
}

namespace {

// The child of the root that holds `window`: the window manager's frame
// around it, or the window itself without one.
Window topLevelOf(Display* display, Window window, Window root) {
    for (;;) {
        Window rootReturn = 0, parent = 0;
        Window* children = nullptr;
        unsigned count = 0;
        if (!XQueryTree(display, window, &rootReturn, &parent, &children, &count)) return window;
        if (children) XFree(children);
        if (parent == root || parent == 0) return window;
        window = parent;
    }
}

QRect outerRect(const XWindowAttributes& a) {
    return QRect(a.x, a.y, a.width + 2 * a.border_width, a.height + 2 * a.border_width);
}

}  // namespace

bool x11WindowObscured(QWidget* window) {
    Display* display = x11Display();
    if (!display || !window || !window->isVisible()) return false;
    const Window root = DefaultRootWindow(display);
    const Window top = topLevelOf(display, static_cast<Window>(window->winId()), root);
    XWindowAttributes ours{};
    if (!XGetWindowAttributes(display, top, &ours)) return false;
    if (ours.map_state != IsViewable) return true;  // minimised

    Window rootReturn = 0, parent = 0;
    Window* children = nullptr;
    unsigned count = 0;
    if (!XQueryTree(display, root, &rootReturn, &parent, &children, &count)) return false;
    // The root's children come bottom to top; menus and tooltips
    // (override-redirect) are passing things and do not count.
    bool above = false, covered = false;
    for (unsigned i = 0; i < count && !covered; ++i) {
        if (children[i] == top) {
            above = true;
            continue;
        }
        XWindowAttributes other{};
        if (!above || !XGetWindowAttributes(display, children[i], &other)) continue;
        if (other.map_state != IsViewable || other.c_class == InputOnly || other.override_redirect) continue;
        covered = outerRect(ours).intersects(outerRect(other));
    }
    if (children) XFree(children);
    return covered;
}

}  // namespace orrelis
