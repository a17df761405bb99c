#include "core/GlobalState.h"

#include "core/SettingsKeys.h"

namespace orrelis {

GlobalState gbl;

void initialiseGlobalVars() {
    // planetSelection, unhide, formXPos and formYPos are always assigned
    // before they are read, so they keep their values.
    const GlobalState kept = gbl;
    gbl = GlobalState{};
    gbl.planetSelection = kept.planetSelection;
    gbl.unhide = kept.unhide;
    gbl.formXPos = kept.formXPos;
    gbl.formYPos = kept.formYPos;
    gbl.widgetName = "\\Orrelis";
    gbl.settingsSection = "Software\\Orrelis";
}

}  // namespace orrelis
