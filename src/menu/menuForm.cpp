/*
 * Builds the widget's popup menu inside a hidden, frameless tool window that exists once and is
 * created on first use. The constructor adds the rows in display order through three helpers: item
 * connects an action to its plain handler function, separator adds a standard line and blank adds
 * a disabled thin row. The two popup functions give the menu to the planet for accessibility
 * before opening it, and applySettingsToMenu copies the current settings into the check marks and
 * captions.
 */
#include "menu/menuForm.h"

#include "core/GlobalState.h"
#include "menu/MenuCommands.h"
#include "platform/Accessibility.h"
#include "widget/cfMain.h"

#include <QCursor>
#include <QWidgetAction>

#include <memory>

namespace orrelis {
namespace {
std::unique_ptr<menuForm> loaded;
}

menuForm& menuForm::instance() {
    // After releaseMenuForm the next call builds a new form, so action pointers taken from an
    // earlier instance must not be kept.
    if (!loaded) loaded = std::make_unique<menuForm>();
    return *loaded;
}

void releaseMenuForm() { loaded.reset(); }

menuForm::menuForm() : QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint) {
    // Form_Load: one twip square and invisible.
    setObjectName("menuForm");
    // Never shown: the form only parents the menu and serves as the owner of shell calls.
    resize(1, 1);
    setVisible(false);

    // The menu is a child of this form, so the menu and its actions go when the form is destroyed.
    mnuMainMenu = new QMenu("mainmenu", this);
    mnuMainMenu->setObjectName("mnuMainMenu");
    mnuMainMenu->setAccessibleName("Orrelis menu");
    QMenu* m = mnuMainMenu;
    mnuAbout = item(m, "mnuAbout", "About Orrelis Cairo widget", mnuAbout_Click);
    mnuBlank5 = separator(m, "mnuBlank5");
    mnuProgramPreferences = item(m, "mnuProgramPreferences", "Widget Preferences", mnuProgramPreferences_Click);
    mnublank1 = separator(m, "mnublank1");
    mnuCoffee = item(m, "mnuCoffee", "Donate a coffee with KoFi", mnuCoffee_Click);
    blank7 = blank(m, "blank7");
    mnuHelpSplash = item(m, "mnuHelpSplash", "Orrelis One-Page Help", mnuHelpSplash_Click);

    // The submenu belongs to the main menu; its menuAction is the row that opens it, and it is
    // kept as mnuOnline.
    QMenu* online = m->addMenu("Online Help and other options");
    online->setObjectName("mnuOnlineMenu");
    mnuOnline = online->menuAction();
    mnuOnline->setObjectName("mnuOnline");
    mnuWidgets = item(online, "mnuWidgets", "See the other widgets", mnuWidgets_Click);
    mnuLatest = item(online, "mnuLatest", "Download Latest Version", mnuLatest_Click);
    mnuSupport = item(online, "mnuSupport", "Contact Support", mnuSupport_Click);
    mnuFacebook = item(online, "mnuFacebook", "Chat about the widget", mnuFacebook_Click);
    mnuHelpHTM = item(online, "mnuHelpHTM", "Open Help CHM", mnuHelpHTM_Click);

    blank2 = blank(m, "blank2");
    mnuAppFolder = item(m, "mnuAppFolder", "Reveal Widget in Windows Explorer", mnuAppFolder_Click);
    blank4 = blank(m, "blank4");
    menuRestart = item(m, "menuRestart", "Reload Widget (F5)", menuRestart_Click);
    mnuEditWidget = item(m, "mnuEditWidget", "Edit Widget using...", mnuEditWidget_Click);
    // Checkable items: which one is checked is set by their handlers and by applySettingsToMenu.
    mnuSwitchOff = item(m, "mnuSwitchOff", "Switch off my functions", mnuSwitchOff_Click, true);
    mnuTurnFunctionsOn = item(m, "mnuTurnFunctionsOn", "Turn all functions ON", mnuTurnFunctionsOn_Click, true);
    mnuseparator1 = separator(m, "mnuseparator1");
    mnuLockWidget = item(m, "mnuLockWidget", "Lock Widget", mnuLockWidget_Click, true);
    mnuHideWidget = item(m, "mnuHideWidget", "Hide Widget", mnuHideWidget_Click);
    mnuQuit = item(m, "mnuQuit", "Close Widget", mnuQuit_Click);
}

QAction* menuForm::item(QMenu* menu, const char* name, const char* caption, void (*handler)(),
                        bool checkable) {
    QAction* action = menu->addAction(QString::fromUtf8(caption));
    action->setObjectName(name);
    action->setCheckable(checkable);
    // The handlers set the check marks themselves from the settings.
    if (handler) connect(action, &QAction::triggered, this, [handler] { handler(); });
    return action;
}

QAction* menuForm::separator(QMenu* menu, const char* name) {
    QAction* action = menu->addSeparator();
    action->setObjectName(name);
    return action;
}

QAction* menuForm::blank(QMenu* menu, const char* name) {
    // An item with no caption and no command: a thin empty row.
    auto* action = new QWidgetAction(menu);
    // The gap has no parent here, and setDefaultWidget hands it to the action.
    auto* gap = new QWidget;
    gap->setFixedHeight(6);
    action->setDefaultWidget(gap);
    action->setObjectName(name);
    // Disabled, so hovering over it or clicking it does nothing.
    action->setEnabled(false);
    // Its widget draws it; screen readers take it for the separator it is.
    action->setSeparator(true);
    menu->addAction(action);
    return action;
}

namespace {

// The open menu belongs to the planet for assistive technology.
QMenu& widgetMenu() {
    QMenu* menu = menuForm::instance().mnuMainMenu;
    // When no planet form exists, the menu opens without an owner.
    if (QWidget* planet = fMain().planetForm.get()) access::setPopupOwner(planet, menu);
    return *menu;
}

}  // namespace

void popUpWidgetMenu() { widgetMenu().popup(QCursor::pos()); }

void popUpWidgetMenuAt(WindowPosition at) {
    QMenu& menu = widgetMenu();
    menu.popup(QPoint(at.left, at.top));
    // Highlights mnuAbout so the arrow keys start from the top item.
    menu.setActiveAction(menuForm::instance().mnuAbout);
}

void applySettingsToMenu() {
    menuForm& menu = menuForm::instance();
    // Any gaugeFunctions value other than "1" counts as off.
    const bool functionsOn = gbl.gaugeFunctions == "1";
    menu.mnuSwitchOff->setChecked(!functionsOn);
    menu.mnuTurnFunctionsOn->setChecked(functionsOn);
    if (gbl.debug == "1" && !gbl.defaultEditor.empty()) {
        menu.mnuEditWidget->setText(QString::fromStdString("Edit Widget using " + gbl.defaultEditor));
        menu.mnuEditWidget->setVisible(true);
    } else {
        menu.mnuEditWidget->setVisible(false);
    }
    // Any preventDragging value but "0" shows the lock checked.
    menu.mnuLockWidget->setChecked(gbl.preventDragging != "0");
    // When minutesToHide is zero or below, the caption keeps "Hide Widget".
    if (gbl.minutesToHide > 0)
        menu.mnuHideWidget->setText(QString("Hide Widget for %1 min.").arg(gbl.minutesToHide));
}

}  // namespace orrelis
