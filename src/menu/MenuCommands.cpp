/*
 * Implements the widget menu's commands. Each handler runs its body inside trapLeave or a
 * ResumeNextTrap step, given the handler's name and a form or module name. Web links first ask a
 * yes/no question, then pass the address to the shell with the menu form as owner. The function
 * switches and the lock update the menu's check marks and store the setting through storeSetting,
 * while preferences, reload and quit go through hooks().
 */
#include "menu/MenuCommands.h"

#include "BuildConfig.h"
#include "core/ErrorTrap.h"
#include "core/GlobalState.h"
#include "core/Hooks.h"
#include "menu/helpForm.h"
#include "menu/menuForm.h"
#include "placement/Hiding.h"
#include "platform/FileUtils.h"
#include "platform/Platform.h"
#include "platform/SettingsFile.h"
#include "widget/cwAbout.h"
#include "widget/cwPlanet.h"

#include <QDir>
#include <QFileInfo>
#include <QUrl>

namespace orrelis {
namespace {

// Form name passed to the traps of the menu handlers; the coffee and support events pass "Module
// Module1" instead.
constexpr const char* kMenuForm = "Form menuForm";
// A shell result at or below this value counts as a failed open, as with the classic ShellExecute
// return codes.
constexpr int kShellOk = 32;

std::string programFolder() { return platform().process().programFolder(); }

// Only a Yes answer opens the page; any other answer returns without calling the shell. The
// program folder is the working folder.
void openWebPage(const char* prompt, const char* address) {
    const MsgAnswer answer =
        platform().messageBox().show(kAppTitle, prompt, MsgButtons::YesNo, MsgIcon::Exclamation);
    if (answer != MsgAnswer::Yes) return;
    platform().shell().execute(&menuForm::instance(), "Open", address, "", programFolder(), kSwShowNormal);
}

void say(const std::string& text) {
    platform().messageBox().show(kAppTitle, text, MsgButtons::Ok, MsgIcon::None);
}

// Unlike say, this uses its own title and the exclamation icon.
void warn(const std::string& text) {
    platform().messageBox().show("planet Widget Confirmation Message", text, MsgButtons::Ok,
                                 MsgIcon::Exclamation);
}

}  // namespace

void playMenuSound(const std::string& file) {
    const std::string path = programFolder() + "/resources/sounds/" + file;
    // The sound plays only when enableSounds is exactly "1" and the file exists; otherwise nothing
    // happens.
    if (gbl.enableSounds == "1" && fFExists(path)) platform().sound().playAsync(path);
}

void mnuAbout_Click() {
    trapLeave("mnuAbout_Click", kMenuForm, [] { aboutClickEvent(); });
}

void mnuProgramPreferences_Click() {
    ResumeNextTrap trap("mnuProgramPreferences_Click", kMenuForm);
    // Uses a ResumeNextTrap step instead of trapLeave, so the preferences are opened by a hook.
    trap.step([] { hooks().openPreferences(); });
}

// The click only forwards to the event, which can also be called directly without the menu.
void mnuCoffee_Click() { mnuCoffee_ClickEvent(); }

void mnuCoffee_ClickEvent() {
    trapLeave("mnuCoffee_ClickEvent", "Module Module1", [] {
        openWebPage(" Help support the creation of more widgets like this, DO send us a coffee! This "
                    "button opens a browser window and connects to the Kofi donate page for this "
                    "widget). Will you be kind and proceed?",
                    build::urlDonate);
    });
}

void mnuSupport_Click() {
    trapLeave("mnuSupport_Click", kMenuForm, [] { mnuSupport_ClickEvent(); });
}

void mnuSupport_ClickEvent() {
    trapLeave("mnuSupport_ClickEvent", "Module Module1", [] {
        openWebPage("Visiting the support page - this button opens a browser window and connects to "
                    "our issues page where you can send us a support query. Proceed?",
                    build::urlSupport);
    });
}

void mnuWidgets_Click() {
    trapLeave("mnuWidgets_Click", kMenuForm, [] {
        openWebPage(" This button opens a browser window and connects to the Steampunk widgets page "
                    "on my site. Do you wish to proceed?",
                    build::urlGallery);
    });
}

void mnuLatest_Click() {
    trapLeave("mnuLatest_Click", kMenuForm, [] {
        openWebPage("Download latest version of the program - this button opens a browser window "
                    "and connects to the widget releases page where you can check and download the "
                    "latest version). Proceed?",
                    build::urlLatest);
    });
}

void mnuFacebook_Click() {
    trapLeave("mnuFacebook_Click", kMenuForm, [] {
        openWebPage("Visiting the chat page - this button opens a browser window and connects to "
                    "our chat page. Proceed?",
                    build::urlFacebook);
    });
}

bool openHelpFile(const QWidget* owner) {
    const std::string folder = programFolder();
    const std::string chm = folder + "/help/Help.chm";
    if (!fFExists(chm)) return false;
    ShellService& shell = platform().shell();
    // Without a viewer for compiled help the same pages open in the browser.
    if (shell.execute(owner, "Open", chm, "", folder, kSwShowNormal) <= kShellOk) {
        const std::string html = folder + "/help/index.html";
        // The HTML pages are opened only when index.html exists, and a failure there is not
        // reported.
        if (fFExists(html)) shell.execute(owner, "Open", html, "", folder, kSwShowNormal);
    }
    return true;
}

void mnuHelpHTM_Click() {
    trapLeave("mnuHelpHTM_Click", kMenuForm, [] {
        if (!openHelpFile(&menuForm::instance()))
            say("The help file - planet.html.html- is missing from the help folder.");
    });
}

namespace {

// Opens a folder or file with the desktop's handler when it is there: a
// failed open says `failed`; a missing target gets the warning about it.
void openLocalTarget(bool present, const std::string& target, const char* failed, const char* what) {
    // A missing target gets only the warning. A present target whose open returns kShellOk or less
    // shows `failed` through say.
    if (!present) {
        warn(std::string("Having a bit of a problem opening ") + what + " - " + target +
             " It doesn't seem to have a valid working directory set.");
        return;
    }
    // Unlike openWebPage, no working folder is passed and no question is asked first.
    if (platform().shell().execute(&menuForm::instance(), "open", target, "", "", kSwShowNormal) <= kShellOk)
        say(failed);
}

}  // namespace

void mnuAppFolder_Click() {
    trapLeave("mnuAppFolder_Click", kMenuForm, [] {
        const std::string folder = programFolder();
        openLocalTarget(fDirExists(folder), folder, "Attempt to open folder failed.",
                        "a folder for this widget");
    });
}

void mnuEditWidget_Click() {
    trapLeave("mnuEditWidget_Click", kMenuForm, [] {
        // The path comes straight from the defaultEditor setting; applySettingsToMenu shows this
        // item only in debug mode with a non-empty editor.
        const std::string editor = gbl.defaultEditor;
        openLocalTarget(fFExists(editor), editor, "Attempt to open the IDE for this widget failed.",
                        "an IDE for this widgt");
    });
}

void mnuHelpSplash_Click() {
    trapLeave("mnuHelpSplash_Click", kMenuForm, [] {
        // The sound starts before the window shows.
        playMenuSound("till.wav");
        showHelpForm();
    });
}

void menuRestart_Click() {
    // Later, from the event loop: the reload deletes this menu and the action
    // whose handler is running.
    trapLeave("menuRestart_Click", kMenuForm, [] { hooks().reload(); });
}

void mnuSwitchOff_Click() {
    trapLeave("mnuSwitchOff_Click", kMenuForm, [] {
        // Setting both marks keeps exactly one of the pair checked, even when the user clicks the
        // item that was already checked and Qt's own toggle would clear it.
        menuForm::instance().mnuSwitchOff->setChecked(true);
        menuForm::instance().mnuTurnFunctionsOn->setChecked(false);
        storeSetting(&GlobalState::gaugeFunctions, "0");
    });
}

void mnuTurnFunctionsOn_Click() {
    trapLeave("mnuTurnFunctionsOn_Click", kMenuForm, [] {
        playMenuSound("ting.wav");
        menuForm::instance().mnuSwitchOff->setChecked(false);
        menuForm::instance().mnuTurnFunctionsOn->setChecked(true);
        storeSetting(&GlobalState::gaugeFunctions, "1");
    });
}

void mnuLockWidget_Click() {
    trapLeave("mnuLockWidget_Click", kMenuForm, [] {
        playMenuSound("lock.wav");
        // The new state is the opposite of the stored preventDragging, and anything but "1" locks.
        // For example, "0" locks and stores "1", while "1" unlocks and stores "0". The widget is
        // told only when planetWidget is set.
        const bool lock = gbl.preventDragging != "1";
        menuForm::instance().mnuLockWidget->setChecked(lock);
        if (gbl.planetWidget) gbl.planetWidget->setLocked(lock);
        storeSetting(&GlobalState::preventDragging, lock ? "1" : "0");
    });
}

// No trap here: hideWidgetForAWhile runs under its own trap with this handler's name.
void mnuHideWidget_Click() { hideWidgetForAWhile(); }

void mnuQuit_Click() {
    // Closing goes through the hook, so this menu code never closes the widget itself.
    trapLeave("mnuQuit_Click", kMenuForm, [] { hooks().closeWidget(); });
}

}  // namespace orrelis
