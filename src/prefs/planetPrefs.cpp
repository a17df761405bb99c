#include "prefs/planetPrefs.h"

namespace orrelis {

void makeProgramPreferencesAvailable() {}

void loadPreferencesHidden() {}

void unloadPreferences() {}

bool preferencesVisible() { return false; }

}  // namespace orrelis
