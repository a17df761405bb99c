/*
 * Hides the planet for a chosen number of minutes and brings it back from a timer. setHidingTime
 * turns the hidingTime setting into minutesToHide, which each revealWidgetTimer_Timer tick
 * compares with its count. Hiding starts that timer, and both hiding and revealing record the
 * state in the widgetHidden setting.
 */
#include "placement/Hiding.h"

#include "core/ErrorTrap.h"
#include "core/GlobalState.h"
#include "core/Hooks.h"
#include "placement/frmTimer.h"
#include "platform/Platform.h"
#include "platform/SettingsFile.h"

#include <array>

namespace orrelis {
namespace {

constexpr const char* kModule = "Module Module1";

void writeWidgetHidden(const char* value) { storeSetting(&GlobalState::widgetHidden, value); }

}  // namespace

void setHidingTime() {
    ResumeNextTrap trap("setHidingTime", kModule);
    trap.step([] {
        // hidingTime "0" to "5" indexes this table, so "2" gives 10 minutes. Any other value
        // leaves minutesToHide as it was.
        constexpr std::array<std::int16_t, 6> minutes = {1, 5, 10, 20, 30, 60};
        for (std::size_t i = 0; i < minutes.size(); ++i)
            if (gbl.hidingTime == std::to_string(i)) gbl.minutesToHide = minutes[i];
    });
}

void hideWidgetForAWhile() {
    trapLeave("mnuHideWidget_Click", "Form menuForm", [] {
        hooks().setPlanetHidden(true);
        // A timer that is already running is not restarted, so hiding again keeps its schedule.
        if (!timers().revealWidgetTimer.isActive()) timers().revealWidgetTimer.start();
        writeWidgetHidden("1");
    });
}

void revealWidgetTimer_Timer() {
    ResumeNextTrap trap("revealWidgetTimer_Timer", "Form frmTimer");
    trap.step([] { ++gbl.revealTickCount; });
    trap.step([] {
        // The planet comes back on the tick where the count reaches minutesToHide × 12 (60 ticks
        // for 5 minutes), and the count then starts again from zero.
        if (gbl.revealTickCount < gbl.minutesToHide * 12) return;
        gbl.revealTickCount = 0;
        hooks().setPlanetHidden(false);
        timers().revealWidgetTimer.stop();
        writeWidgetHidden("0");
    });
}

bool handleUnhideMode(const std::string& commandLine) {
    // The comparison is exact, so "UNHIDE" or "unhide now" start the widget normally.
    if (commandLine != "unhide") return false;
    // Only the request is written: no window is made, no position saved and
    // no message box waits for anyone; a failure is told on stderr.
    platform().process().exitProcess(requestUnhide() ? 0 : 1);
    // Reached only if exitProcess returns.
    return true;
}

}  // namespace orrelis
