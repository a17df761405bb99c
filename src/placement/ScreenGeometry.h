#pragma once
// The screen record, and the placement rules applied to the planet's window
// when the widget starts and whenever the screen changes size.

namespace orrelis {

// Measures the screen into the global record.
void determineScreenDimensions();
// Applies the placement rules (PlacementRules.h) to the planet's window:
// orientation, fixed positions, orientation hiding and edge rules.
void mainScreen();
// With proportional positioning on, keeps the window's place on the screen
// as percentages (in memory) for the next change of orientation.
void storeProportionalPosition();
// Re-reads the screen size and re-applies the rules when it changed; run by
// the screen's change signal, or by the rotation timer where there is none.
void rotationTimer_Timer();

float fTwipsPerPixelX();
float fTwipsPerPixelY();

}  // namespace orrelis
