/*
 * Converts between logical and device pixels with the screen's ratio (0 or less counts as 1),
 * rounding half away from zero: at 1.5, 101 logical gives 152.
 */
#include "platform/DevicePixels.h"

#include "platform/Platform.h"

#include <cmath>

namespace orrelis {

namespace {

double ratio() {
    const double r = platform().screen().devicePixelRatio();
    return r > 0 ? r : 1.0;
}

}  // namespace

int toDevicePixels(int logical) { return static_cast<int>(std::lround(logical * ratio())); }

int fromDevicePixels(int device) { return static_cast<int>(std::lround(device / ratio())); }

}  // namespace orrelis
