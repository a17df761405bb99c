#include "app/modMain.h"

#include "app/Wiring.h"
#include "core/Conversions.h"
#include "core/ErrorTrap.h"
#include "core/GlobalState.h"
#include "menu/helpForm.h"
#include "menu/menuForm.h"
#include "placement/Hiding.h"
#include "placement/ScreenGeometry.h"
#include "placement/frmTimer.h"
#include "platform/CommandLine.h"
#include "platform/Platform.h"
#include "platform/SettingsFile.h"
#include "platform/TerminationSignals.h"
#include "platform/Toolkit.h"
#include "prefs/planetPrefs.h"
#include "widget/WidgetSettings.h"
#include "widget/cfMain.h"
#include "widget/cwAbout.h"
#include "widget/cwPlanet.h"

#include <QCoreApplication>

namespace orrelis {

constexpr const char* kModMain = "Module modMain";

std::string commandLineArguments() {
    std::string line;
    for (const std::string& argument : rawArguments()) line += (line.empty() ? "" : " ") + argument;
    return line;
}

int Main() {
    connectHooks();
    trapLeave("Main", kModMain, [] {
        installTerminationHandler([] { Form_Unload(); });
        main_routine();
    });
    return 0;
}

void main_routine() {
    trapLeave("main_routine", kModMain, [] {
        const std::string commandLine = commandLineArguments();   // 1
        initialiseGlobalVars();                                    // 2
        if (handleUnhideMode(commandLine)) return;                 // a second copy passes the request on
        if (!addImagesToImageList()) {                             // 3
            platform().process().exitProcess(1);  // no planet picture: nothing to show
            return;
        }
        getToolSettingsFile();                                     // 4
        readSettingsFile(gbl.settingsSection, gbl.settingsFile);  // 5
        createFormOnCurrentDisplay();                              // 6
        makeVisibleFormElements();                                 // 7
        determineScreenDimensions();                               // 8
        adjustMainControls();                                      // 9
        mainScreen();                                              // 10
        if (gbl.firstTimeRun == "true") makeProgramPreferencesAvailable();  // 12
        checkFirstTime();                                          // 13
        configureTimers();                                         // 14
        loadPreferencesHidden();                                   // 15
        if (toolkit::forms().loopsRunning() == 0) toolkit::forms().messageLoop();  // 16
    });
}

void checkFirstTime() {
    trapLeave("checkFirstTime", kModMain, [] {
        if (gbl.firstTimeRun != "true") return;
        storeSetting(&GlobalState::firstTimeRun, "false");
    });
}

// Screen changes and the "unhide" request are noticed as they happen, from
// the platform's notifications; the two polling timers run only where a
// notification cannot be had, so an idle widget is never woken.
void configureTimers() {
    ResumeNextTrap trap("configureTimers", kModMain);
    trap.step([] {
        if (!platform().screen().watchChanges(rotationTimer_Timer)) timers().rotationTimer.start();
    });
    trap.step([] {
        if (!platform().fileWatch().watch(gbl.settingsFile, settingsTimer_Timer))
            timers().settingsTimer.start();
    });
    // A request written before the watch was in place raised no event: it
    // is looked for once the planet is on the screen, which it does not
    // hold up (the watch sees every later request).
    trap.step([] {
        if (toolkit::Form* form = fMain().planetForm.get()) form->afterFirstFrame(settingsTimer_Timer);
        else settingsTimer_Timer();
    });
}

void reloadWidget() {
    ResumeNextTrap trap("reloadWidget", "Module Module1");
    trap.step([] { unloadAllForms(false); });
    trap.step([] { main_routine(); });
}

void requestReload() {
    QMetaObject::invokeMethod(QCoreApplication::instance(), [] { reloadWidget(); }, Qt::QueuedConnection);
}

void unloadAllForms(bool endProcess) {
    trapLeave("unloadAllForms", "Module Module1", [&] {
        if (gbl.aboutWidget) gbl.aboutWidget->Widgets().removeAll();
        if (gbl.planetWidget) gbl.planetWidget->Widgets().removeAll();
        unloadPreferences();
        releaseHelpForm();
        releaseTimers();
        platform().fileWatch().stop();
        releaseMenuForm();
        fMain().unloadForms();
        gbl.planetWidget = nullptr;
        gbl.aboutWidget = nullptr;
        if (endProcess) platform().process().exitProcess(0);
    });
}

void Form_Unload() {
    ResumeNextTrap trap("Form_Unload", "Class Module cfMain");
    trap.step([] {
        if (!samplePlanetPosition()) return;
        writeSettings({&GlobalState::maximiseFormX, &GlobalState::maximiseFormY});
    });
    trap.step([] { unloadAllForms(true); });
}

}  // namespace orrelis
