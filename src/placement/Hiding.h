#pragma once
// Hiding the widget for a while, revealing it again, and the "unhide"
// request of a second copy of the program.

#include <string>

namespace orrelis {

// minutesToHide from the hidingTime setting ("0" to "5").
void setHidingTime();
// Hides the planet and starts the reveal timer.
void hideWidgetForAWhile();
// Reveal timer tick: counts to minutesToHide x 12, then shows the planet.
void revealWidgetTimer_Timer();
// With the exact argument "unhide": writes the request and ends this copy
// before any window is made; true then (the process ends).
bool handleUnhideMode(const std::string& commandLine);

}  // namespace orrelis
