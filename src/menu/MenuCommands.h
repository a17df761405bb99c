#pragma once
// The commands of the widget menu, the menu sounds and the web links that
// the preferences window shares.

#include <string>

class QWidget;

namespace orrelis {

void mnuAbout_Click();
void mnuProgramPreferences_Click();
void mnuCoffee_Click();
void mnuHelpSplash_Click();
void mnuWidgets_Click();
void mnuLatest_Click();
void mnuSupport_Click();
void mnuFacebook_Click();
void mnuHelpHTM_Click();
void mnuAppFolder_Click();
void menuRestart_Click();
void mnuEditWidget_Click();
void mnuSwitchOff_Click();
void mnuTurnFunctionsOn_Click();
void mnuLockWidget_Click();
void mnuHideWidget_Click();
void mnuQuit_Click();

void mnuCoffee_ClickEvent();
void mnuSupport_ClickEvent();

// Opens the compiled help, or the HTML pages when nothing opens it; false
// when the help file is missing.
bool openHelpFile(const QWidget* owner);

// Plays resources/sounds/<file> when sounds are on and the file is there.
void playMenuSound(const std::string& file);

}  // namespace orrelis
