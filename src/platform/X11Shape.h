#pragma once
// The shape of a top-level window on an X11 desktop: only the pixels inside
// it are shown and take mouse input; and what tells when a frame sent is on
// the screen (the round trip, the window viewable). They do nothing on
// other platforms.

class QRegion;
class QWidget;

namespace orrelis {

// `shape` is in the window's logical pixels; an empty shape hides every
// pixel and lets every click through. Without `bounding` only the input
// shape is set: every pixel shows as the window draws it.
void applyX11Shape(QWidget* window, const QRegion& shape, bool bounding = true);

// True while a compositing manager runs on the window's screen (it owns
// the _NET_WM_CM_S<screen> selection).
bool x11CompositorRunning();

// Waits until the X server has handled every request sent so far (a frame
// handed over is then on the screen).
void syncX11();

// True when the window and all its ancestors are mapped, so that what is
// drawn into it can show; also true on other platforms.
bool x11WindowViewable(QWidget* window);

}  // namespace orrelis
