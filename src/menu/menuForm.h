#pragma once
// The hidden window that owns the widget menu and serves as the owner of
// shell calls.

#include "core/Hooks.h"

#include <QAction>
#include <QMenu>
#include <QWidget>

namespace orrelis {

class menuForm : public QWidget {
    Q_OBJECT
public:
    // The instance, created (hidden) on first use.
    static menuForm& instance();

    menuForm();

    QMenu* mnuMainMenu;
    QAction *mnuAbout, *mnuBlank5, *mnuProgramPreferences, *mnublank1, *mnuCoffee, *blank7,
        *mnuHelpSplash, *mnuOnline, *mnuWidgets, *mnuLatest, *mnuSupport, *mnuFacebook, *mnuHelpHTM,
        *blank2, *mnuAppFolder, *blank4, *menuRestart, *mnuEditWidget, *mnuSwitchOff,
        *mnuTurnFunctionsOn, *mnuseparator1, *mnuLockWidget, *mnuHideWidget, *mnuQuit;

private:
    QAction* item(QMenu* menu, const char* name, const char* caption, void (*handler)() = nullptr,
                  bool checkable = false);
    QAction* separator(QMenu* menu, const char* name);
    QAction* blank(QMenu* menu, const char* name);
};

// Unloads the instance; the next use creates it anew.
void releaseMenuForm();

// Opens the widget menu at the mouse pointer.
void popUpWidgetMenu();
// Opens it at a point of the screen with its first item active, as the
// keyboard does.
void popUpWidgetMenuAt(WindowPosition at);

// Shows the settings in the menu (part of adjustMainControls): the functions
// switch, the editor item, the lock, the hiding time.
void applySettingsToMenu();

}  // namespace orrelis
