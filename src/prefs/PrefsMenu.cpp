// The window's own pop-up menu, the About tab's text and version, and the
// link to the project page.

#include "prefs/planetPrefs.h"

#include "BuildConfig.h"
#include "core/ErrorTrap.h"
#include "menu/MenuCommands.h"
#include "platform/FileUtils.h"
#include "platform/Platform.h"
#include "widget/cwAbout.h"

#include <QCursor>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>

namespace orrelis {

namespace {

// Builds the preferences window's pop-up menu and its Theme Colours submenu, connects each item to
// its handler, shows the menu at the mouse, fills the About tab with the build's version numbers
// and the text of about.txt, and opens the project page after a yes/no prompt. The handlers, the
// About loading and the link all run their work through trapLeave, under their own name and kForm.
// buildMenu must run before popUpPrefsMenu, which uses the menu it creates.
constexpr const char* kForm = "Form planetPrefs";

// Each item gets an object name so it can be looked up later; only the three theme items are made
// checkable.
QAction* menuItem(QMenu* menu, const char* name, const char* caption, bool checkable = false) {
    QAction* action = menu->addAction(caption);
    action->setObjectName(name);
    action->setCheckable(checkable);
    return action;
}

}  // namespace

void planetPrefs::buildMenu() {
    prefsMnuPopmenu = new QMenu("The main menu", this);
    prefsMnuPopmenu->setObjectName("prefsMnuPopmenu");
    QMenu* m = prefsMnuPopmenu;
    mnuAbout = menuItem(m, "mnuAbout", "About Orrelis Cairo widget");
    // The separators are named as well, so every entry of the menu has an object name.
    m->addSeparator()->setObjectName("blank");
    mnuCoffee = menuItem(m, "mnuCoffee", "Donate a coffee with KoFi");
    mnuSupport = menuItem(m, "mnuSupport", "Contact Support");
    m->addSeparator()->setObjectName("blank3");
    mnuButton = m->addMenu("Theme Colours");
    mnuButton->setObjectName("mnuButton");
    // The submenu's own entry in the parent menu is an action separate from the submenu, so it
    // takes its own name.
    mnuButton->menuAction()->setObjectName("mnuButtonItem");
    mnuLight = menuItem(mnuButton, "mnuLight", "Light Theme Enable", true);
    mnuDark = menuItem(mnuButton, "mnuDark", "High Contrast Theme Enable", true);
    mnuAuto = menuItem(mnuButton, "mnuAuto", "Auto Theme Selection", true);
    mnuClosePreferences = menuItem(m, "mnuClosePreferences", "Close Preferences");

    // The items act once the menu has closed, never inside its own event.
    const auto on = [this](QAction* action, const char* name, auto body) {
        // The name is a string literal and body is copied into the slot, so both outlive this call
        // to on.
        connect(action, &QAction::triggered, this, [name, body] { trapLeave(name, kForm, body); },
                Qt::QueuedConnection);
    };
    on(mnuAbout, "mnuAbout_Click", [] { aboutClickEvent(); });
    on(mnuCoffee, "mnuCoffee_Click", [] { mnuCoffee_ClickEvent(); });
    on(mnuSupport, "mnuSupport_Click", [] { mnuSupport_ClickEvent(); });
    on(mnuLight, "mnuLight_Click", [this] { mnuLight_Click(); });
    on(mnuDark, "mnuDark_Click", [this] { mnuDark_Click(); });
    on(mnuAuto, "mnuAuto_Click", [this] { mnuAuto_Click(); });
    on(mnuClosePreferences, "mnuClosePreferences_Click", [this] { btnCancel_Click(); });
}

void planetPrefs::popUpPrefsMenu() { prefsMnuPopmenu->popup(QCursor::pos()); }

void planetPrefs::loadPrefsAboutText() {
    trapLeave("loadPrefsAboutText", kForm, [this] {
        lblMajorVersion->setText(QString::number(build::versionMajor));
        lblMinorVersion->setText(QString::number(build::versionMinor));
        lblRevisionNum->setText(QString::number(build::versionRevision));
        const std::optional<QString> text =
            readWholeTextFile(platform().process().programFolder() + "/resources/txt/about.txt");
        // When the file cannot be read the text box keeps whatever text it already had.
        if (text) txtAboutText->setPlainText(*text);
    });
}

void planetPrefs::lblGitHub_DblClick() {
    trapLeave("lblGitHub_DblClick", kForm, [this] {
        const MsgAnswer answer = platform().messageBox().show(
            kAppTitle, "This option opens a browser window and take you straight to the project page. Proceed?",
            MsgButtons::YesNo, MsgIcon::Exclamation);
        // Any answer other than Yes, including closing the box, leaves without opening a browser.
        if (answer != MsgAnswer::Yes) return;
        platform().shell().execute(this, "Open", build::urlProject, "", platform().process().programFolder(),
                                   kSwShowNormal);
    });
}

}  // namespace orrelis
