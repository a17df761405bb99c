#pragma once
// The shape of a top-level window on an X11 desktop: only the pixels inside
// it are shown and take mouse input; and the round trip that tells when the
// server has what was sent. Both do nothing on other platforms.

class QRegion;
class QWidget;

namespace orrelis {

// `shape` is in the window's logical pixels; an empty shape hides every
// pixel and lets every click through.
void applyX11Shape(QWidget* window, const QRegion& shape);

// Waits until the X server has handled every request sent so far (a frame
// handed over is then on the screen).
void syncX11();

}  // namespace orrelis
