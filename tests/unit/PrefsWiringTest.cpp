// The preferences window's tables seen whole: every bound control enables
// Save and takes the saved font, and Save gives every control of the
// tooltip table its tooltip again.

#include "core/GlobalState.h"
#include "prefs/PrefsBinding.h"
#include "prefs/PrefsTooltips.h"
#include "prefs/planetPrefs.h"
#include "support/WidgetFixture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>

namespace orrelis {
namespace {

class PrefsWiring : public testing::WidgetFixture {
protected:
    planetPrefs& open(const std::string& lines = "") {
        return openPreferences(lines);
    }
    // The bound controls, in the order of the binding table.
    static std::vector<QWidget*> boundControls(planetPrefs& prefs) {
        std::vector<QWidget*> controls;
        for (const Binding& row : prefsBindings()) {
            if (!row.control) continue;
            QWidget* control = prefs.findChild<QWidget*>(row.control);
            EXPECT_NE(control, nullptr) << row.control;
            if (control) controls.push_back(control);
        }
        return controls;
    }
};

std::string nameOf(const QWidget* w) { return w->objectName().toStdString(); }

// Changes a control to some other value, as a user would.
void changeOnce(QWidget& w) {
    if (auto* box = qobject_cast<QCheckBox*>(&w)) box->setChecked(!box->isChecked());
    else if (auto* list = qobject_cast<QComboBox*>(&w)) list->setCurrentIndex((list->currentIndex() + 1) % list->count());
    else if (auto* slider = qobject_cast<QSlider*>(&w))
        slider->setValue(slider->value() < slider->maximum() ? slider->value() + 1 : slider->value() - 1);
    else if (auto* text = qobject_cast<QLineEdit*>(&w)) text->setText(text->text() + "7");
    else ADD_FAILURE() << "not a bound kind of control: " << nameOf(&w);
}

TEST_F(PrefsWiring, EveryControlAUserCanChangeEnablesSave) {
    planetPrefs& prefs = open();
    for (QWidget* control : boundControls(prefs)) {
        // The font boxes are written by the font button, never typed into.
        if (auto* text = qobject_cast<QLineEdit*>(control); text && text->isReadOnly()) continue;
        prefs.btnSave->setEnabled(false);
        changeOnce(*control);
        EXPECT_TRUE(prefs.btnSave->isEnabled()) << nameOf(control) << " changed without enabling Save";
    }
}

TEST_F(PrefsWiring, TheFillPutsTheSavedFontOnEveryBoundControlThatShowsText) {
    planetPrefs& prefs = open("prefsFont=DejaVu Serif\r\nprefsFontSize=13\r\nprefsFontItalics=True\r\n");
    for (QWidget* control : boundControls(prefs)) {
        if (qobject_cast<QSlider*>(control)) continue;  // a slider shows no text
        EXPECT_EQ(control->font().family(), "DejaVu Serif") << nameOf(control);
        EXPECT_DOUBLE_EQ(control->font().pointSizeF(), 13) << nameOf(control);
        EXPECT_TRUE(control->font().italic()) << nameOf(control);
    }
}

TEST_F(PrefsWiring, SaveGivesEveryTooltipOfTheTableItsSwitchedState) {
    planetPrefs& prefs = open("enableTooltips=1\r\n");
    const auto expectTooltips = [&](bool on) {
        for (const StandardTooltip& entry : standardTooltips())
            for (const std::string& name : entry.controls)
                if (QWidget* control = prefs.findChild<QWidget*>(QString::fromStdString(name))) {
                    EXPECT_EQ(control->toolTip().toStdString(), on ? entry.text : "") << name;
                }
    };
    expectTooltips(true);
    prefs.findChild<QCheckBox*>("chkEnableTooltips")->setChecked(false);
    expectTooltips(true);  // a change waits for Save
    prefs.btnSave_Click();
    expectTooltips(false);
    prefs.findChild<QCheckBox*>("chkEnableTooltips")->setChecked(true);
    prefs.btnSave_Click();
    expectTooltips(true);
}

}  // namespace
}  // namespace orrelis
