/*
 * Fills in every hook of the shared record with a routine from the higher folders, so code that
 * cannot include them can still call them; until this runs, each hook keeps its do-nothing
 * default.
 */
#include "app/Wiring.h"

#include "app/modMain.h"
#include "core/Hooks.h"
#include "menu/menuForm.h"
#include "platform/Platform.h"
#include "prefs/planetPrefs.h"
#include "widget/cfMain.h"

namespace orrelis {

void connectHooks() {
    Hooks& h = hooks();
    // This replaces the default, which only prints to stderr, so trapped errors reach the user in
    // a box with one OK button and no icon.
    h.showMessage = [](const std::string& caption, const std::string& text) {
        platform().messageBox().show(caption, text, MsgButtons::Ok, MsgIcon::None);
    };
    h.planetPosition = planetPosition;
    h.movePlanet = movePlanet;
    h.setPlanetHidden = setPlanetHidden;
    h.hidePlanetForOrientation = hidePlanetForOrientation;
    h.popUpWidgetMenu = popUpWidgetMenu;
    h.popUpWidgetMenuAt = popUpWidgetMenuAt;
    h.applySettingsToMenu = applySettingsToMenu;
    h.openPreferences = makeProgramPreferencesAvailable;
    h.preferencesVisible = preferencesVisible;
    h.settingsChanged = preferencesFollowSettings;
    // From the event loop, never under the handler of what it deletes.
    h.reload = requestReload;
    // Closing first stores the planet's position, then unloads everything and ends the process
    // (Form_Unload).
    h.closeWidget = Form_Unload;
}

}  // namespace orrelis
