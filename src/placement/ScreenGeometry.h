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
// Re-reads the screen size and re-applies the rules when it changed; run by
// the screen's change signal, or by the rotation timer where there is none.
void rotationTimer_Timer();

float fTwipsPerPixelX();
float fTwipsPerPixelY();

}  // namespace orrelis
