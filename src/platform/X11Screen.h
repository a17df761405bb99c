#pragma once
// What the X server tells about its screens.

namespace orrelis {

// Whether the program runs on an X server that reports changes of its
// screens (the RandR extension, which Qt turns into QScreen signals).
bool x11ReportsScreenChanges();

}  // namespace orrelis
