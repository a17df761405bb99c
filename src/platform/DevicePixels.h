#pragma once
// The positions kept in the settings file are the screen's own (device)
// pixels, so that a window stays at the same spot of the screen when the
// desktop's scale changes; Qt places windows in logical pixels, which are
// device pixels divided by the primary screen's device pixel ratio. At a
// ratio of 1 both are the same.

namespace orrelis {

int toDevicePixels(int logical);
int fromDevicePixels(int device);

}  // namespace orrelis
