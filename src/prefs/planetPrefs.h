#pragma once
// The preferences window as the rest of the program sees it. The window
// itself is not built yet: opening it does nothing, it is never visible, and
// loading or unloading it has nothing to do.

namespace orrelis {

// Opens the preferences window unless it is already showing.
void makeProgramPreferencesAvailable();
// Loads the window without showing it (the last start-up step).
void loadPreferencesHidden();
void unloadPreferences();
// True only while the window is loaded, shown and in the normal state.
bool preferencesVisible();

}  // namespace orrelis
