#include "placement/frmTimer.h"

#include "core/ErrorTrap.h"
#include "core/GlobalState.h"
#include "core/Hooks.h"
#include "placement/Hiding.h"
#include "placement/ScreenGeometry.h"
#include "platform/SettingsFile.h"

#include <memory>

namespace orrelis {
namespace {
std::unique_ptr<frmTimer> instance;
}

frmTimer::frmTimer() {
    settingsTimer.setInterval(6000);
    rotationTimer.setInterval(2500);
    revealWidgetTimer.setInterval(5000);
    connect(&settingsTimer, &QTimer::timeout, this, [] { settingsTimer_Timer(); });
    connect(&rotationTimer, &QTimer::timeout, this, [] { rotationTimer_Timer(); });
    connect(&revealWidgetTimer, &QTimer::timeout, this, [] { revealWidgetTimer_Timer(); });
}

frmTimer& timers() {
    if (!instance) instance = std::make_unique<frmTimer>();
    return *instance;
}

void releaseTimers() { instance.reset(); }

void settingsTimer_Timer() {
    // The request is taken (read and deleted) under the file's lock, so a
    // request is acted on once and one written meanwhile is not lost.
    ResumeNextTrap trap("settingsTimer_Timer", "Form frmTimer");
    trap.step([] {
        if (!takeUnhideRequest()) return;
        hooks().setPlanetHidden(false);
        // The record says what the screen shows, so a later Save keeps the
        // planet shown.
        if (gbl.widgetHidden == "1") storeSetting(&GlobalState::widgetHidden, "0");
    });
}

}  // namespace orrelis
