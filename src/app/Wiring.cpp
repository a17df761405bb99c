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
    h.showMessage = [](const std::string& caption, const std::string& text) {
        platform().messageBox().show(caption, text, MsgButtons::Ok, MsgIcon::None);
    };
    h.planetPosition = planetPosition;
    h.movePlanet = movePlanet;
    h.setPlanetHidden = setPlanetHidden;
    h.makePlanetInvisible = makePlanetInvisible;
    h.popUpWidgetMenu = popUpWidgetMenu;
    h.applySettingsToMenu = applySettingsToMenu;
    h.openPreferences = makeProgramPreferencesAvailable;
    h.preferencesVisible = preferencesVisible;
    h.reload = reloadWidget;
    h.closeWidget = Form_Unload;
}

}  // namespace orrelis
