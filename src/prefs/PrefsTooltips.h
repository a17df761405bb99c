#pragma once
// The preferences window's tooltips: the standard tooltip of each control
// and the balloon help of the tab frames, both switched by the settings.

#include "core/GlobalState.h"

#include <string>
#include <vector>

class QWidget;

namespace orrelis {

// Controls (by object name) that share one standard tooltip text.
struct StandardTooltip {
    std::vector<std::string> controls;
    std::string text;
};

// Areas (by object name) that share one balloon, the setting that lets it
// show ("1" = on), and its title and text.
struct BalloonHelp {
    std::vector<std::string> areas;
    std::string GlobalState::*setting;
    std::string title;
    std::string text;
};

const std::vector<StandardTooltip>& standardTooltips();
const std::vector<BalloonHelp>& balloonHelpTable();

// Gives every control of the standard table in `window` its tooltip when
// gbl.enableTooltips is "1" and empties them otherwise. Controls that the
// window lacks are skipped; controls outside the table keep theirs.
void setPrefsTooltips(QWidget& window);

// For the mouse-move handlers of the tab frames and of the two controls with
// balloon help: makes the balloon of `area` (found by its object name) when
// its setting is "1". Areas without balloon help are ignored.
void showBalloonHelp(QWidget* area);

}  // namespace orrelis
