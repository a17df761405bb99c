#pragma once
// The shape of a top-level window on an X11 desktop: only the pixels inside
// it are shown and take mouse input. Does nothing on other platforms.

class QRegion;
class QWidget;

namespace orrelis {

// `shape` is in the window's logical pixels; an empty shape hides every
// pixel and lets every click through.
void applyX11Shape(QWidget* window, const QRegion& shape);

}  // namespace orrelis
