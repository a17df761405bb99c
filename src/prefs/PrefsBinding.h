#pragma once
// The table that binds the preferences controls to the settings: which
// control edits which setting, and how, in the order the fill runs.

#include "platform/SettingsFile.h"

#include <string>
#include <vector>

class QWidget;

namespace orrelis {

enum class BindingKind {
    Check,           // check box: 0 or 1
    List,            // drop-down list: the index of the chosen item
    Slider,          // slider: its value
    Text,            // text box: the text as stored
    SavedFont,       // a fill step: the saved font on every control
    LockedPosition,  // a fill step: a locked widget's place into the offset boxes
};

struct Binding {
    const char* control;  // the control's object name; nullptr for a fill step
    BindingKind kind;
    SettingField field;
};

const std::vector<Binding>& prefsBindings();

// Shows the setting in its control; a value the control cannot take shows
// the setting's default.
void fillControl(QWidget& control, const Binding& row);
// The setting's text for what the control holds.
std::string controlValue(const QWidget& control, const Binding& row);

}  // namespace orrelis
