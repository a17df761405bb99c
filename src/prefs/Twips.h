#pragma once
// The preferences window is laid out in twips (1/1440 inch); the screen
// record's twips-per-pixel figures turn them into pixels (15 at 96 dpi).

#include "core/GlobalState.h"

#include <QRect>

#include <cmath>

namespace orrelis::twips {

inline int perPixelX() { return gbl.twipsPerPixelX > 0 ? gbl.twipsPerPixelX : 15; }
inline int perPixelY() { return gbl.twipsPerPixelY > 0 ? gbl.twipsPerPixelY : 15; }

inline int toPixelsX(double twips) { return static_cast<int>(std::lround(twips / perPixelX())); }
inline int toPixelsY(double twips) { return static_cast<int>(std::lround(twips / perPixelY())); }
inline int fromPixelsX(int pixels) { return pixels * perPixelX(); }
inline int fromPixelsY(int pixels) { return pixels * perPixelY(); }

inline QRect toPixels(double left, double top, double width, double height) {
    return QRect(toPixelsX(left), toPixelsY(top), toPixelsX(width), toPixelsY(height));
}

}  // namespace orrelis::twips
