#pragma once
// The screen record and the placement rules that keep the widget on the
// screen, in its landscape or portrait place, or invisible in one
// orientation.

namespace orrelis {

// Creates the widget's forms at the first display's top-left corner.
void createFormOnCurrentDisplay();
// Measures the screen into the global record.
void determineScreenDimensions();
// Applies orientation, fixed positions, orientation hiding and edge rules.
void mainScreen();
// With proportional positioning on, keeps the window's place on the screen
// as percentages (in memory) for the next change of orientation.
void storeProportionalPosition();
// Re-reads the screen size and re-applies the rules when it changed.
void rotationTimer_Timer();

float fTwipsPerPixelX();
float fTwipsPerPixelY();

}  // namespace orrelis
