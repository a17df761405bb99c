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
        constexpr std::array<std::int16_t, 6> minutes = {1, 5, 10, 20, 30, 60};
        for (std::size_t i = 0; i < minutes.size(); ++i)
            if (gbl.hidingTime == std::to_string(i)) gbl.minutesToHide = minutes[i];
    });
}

void hideWidgetForAWhile() {
    trapLeave("mnuHideWidget_Click", "Form menuForm", [] {
        hooks().setPlanetHidden(true);
        if (!timers().revealWidgetTimer.isActive()) timers().revealWidgetTimer.start();
        writeWidgetHidden("1");
    });
}

void revealWidgetTimer_Timer() {
    ResumeNextTrap trap("revealWidgetTimer_Timer", "Form frmTimer");
    trap.step([] { ++gbl.revealTickCount; });
    trap.step([] {
        if (gbl.revealTickCount < gbl.minutesToHide * 12) return;
        revealWidget();
    });
}

void revealWidget() {
    const bool timedHide = timers().revealWidgetTimer.isActive() || gbl.widgetHidden == "1";
    gbl.revealTickCount = 0;
    hooks().setPlanetHidden(false);
    timers().revealWidgetTimer.stop();
    if (timedHide) writeWidgetHidden("0");
}

bool handleUnhideMode(const std::string& commandLine) {
    ResumeNextTrap trap("handleUnhideMode", kModule);
    if (commandLine != "unhide") return false;
    // Only the request is written: no window is made and no position saved.
    trap.step([] { getToolSettingsFile(); });
    trap.step([] { storeSetting(&GlobalState::unhide, "true"); });
    trap.step([] { platform().process().exitProcess(0); });
    return true;
}

}  // namespace orrelis
