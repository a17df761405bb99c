#pragma once
// Stacking and taskbar hints (_NET_WM_STATE) and the window type
// (_NET_WM_WINDOW_TYPE) of a top-level window on an X11 desktop, and raising
// one. Does nothing on other platforms.

#include <QPoint>
#include <QSize>

#include <optional>

class QWidget;

namespace orrelis {

struct X11WindowHints {
    bool below = false;
    bool above = false;
    bool skipTaskbar = false;  // also skips the pager
    // A utility window rather than a normal one: tiling window managers
    // float it, and window switchers leave it out.
    bool utility = false;
};

void applyX11WindowHints(QWidget* window, const X11WindowHints& hints);

// Asks the window manager to keep the window's width to height at `ratio`
// while the user resizes it, or (nullopt) to drop that wish.
void setWindowAspectRatio(QWidget* window, std::optional<QSize> ratio);

// Hands a drag of a mapped window, with the left button held and the
// pointer at `pointer` (global, logical pixels), to the window manager's own
// move (_NET_WM_MOVERESIZE). False when it offers none.
bool startX11Move(QWidget* window, QPoint pointer);

// Asks the window manager to put a mapped window at the top of its stacking
// layer (_NET_RESTACK_WINDOW, with a plain raise for managers without it).
void raiseX11Window(QWidget* window);

// True when the shown window is minimised (its frame not viewable) or a
// viewable window lies over part of it. False on other platforms.
bool x11WindowObscured(QWidget* window);

}  // namespace orrelis
