// The controls bound to the settings: one table drives the lists' fill, the
// controls' fill from the settings record, and Save.

#include "prefs/PrefsBinding.h"

#include "core/Conversions.h"
#include "core/ErrorTrap.h"
#include "core/GlobalState.h"
#include "core/IniFile.h"
#include "platform/SettingsFile.h"
#include "platform/Platform.h"
#include "prefs/PrefsTooltips.h"
#include "prefs/planetPrefs.h"
#include "widget/WidgetSettings.h"
#include "widget/cfMain.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QSignalBlocker>
#include <QSlider>
#include <QValidator>

#include <algorithm>
#include <cmath>

namespace orrelis {

namespace {

constexpr const char* kForm = "Form planetPrefs";
using G = GlobalState;
using K = BindingKind;

// In the order the fill runs; the two rows without a control are the fill's
// own steps between the controls.
const std::vector<Binding> kBindings = {
    {"chkGaugeFunctions", K::Check, &G::gaugeFunctions},
    {"chkGenStartup", K::Check, &G::startup},
    {"sliGaugeSize", K::Slider, &G::gaugeSize},
    {"cmbScrollWheelDirection", K::List, &G::scrollWheelDirection},
    {"chkEnableTooltips", K::Check, &G::enableTooltips},
    {"chkEnableBalloonTooltips", K::Check, &G::enableBalloonTooltips},
    {"chkShowTaskbar", K::Check, &G::showTaskbar},
    {"chkEnableSounds", K::Check, &G::enableSounds},
    {"cmbDebug", K::List, &G::debug},
    {"txtDblClickCommand", K::Text, &G::dblClickCommand},
    {"txtOpenFile", K::Text, &G::openFile},
    {"txtDefaultEditor", K::Text, &G::defaultEditor},
    {nullptr, K::SavedFont, nullptr},
    {"txtPrefsFont", K::Text, &G::prefsFont},
    {"txtPrefsFontSize", K::Text, &G::prefsFontSize},
    {"cmbAspectHidden", K::List, &G::aspectHidden},
    {"cmbWidgetPosition", K::List, &G::widgetPosition},
    {nullptr, K::LockedPosition, nullptr},
    {"cmbWidgetLandscape", K::List, &G::widgetLandscape},
    {"cmbWidgetPortrait", K::List, &G::widgetPortrait},
    {"txtLandscapeHoffset", K::Text, &G::landscapeHoffset},
    {"txtLandscapeVoffset", K::Text, &G::landscapeYoffset},
    {"txtPortraitHoffset", K::Text, &G::portraitHoffset},
    {"txtPortraitYoffset", K::Text, &G::portraitYoffset},
    {"cmbWindowLevel", K::List, &G::windowLevel},
    {"chkIgnoreMouse", K::Check, &G::ignoreMouse},
    {"chkPreventDragging", K::Check, &G::preventDragging},
    {"sliOpacity", K::Slider, &G::opacity},
    {"chkWidgetHidden", K::Check, &G::widgetHidden},
    {"cmbHidingTime", K::List, &G::hidingTime},
};

// The lists in the order they are filled, with their items.
const std::vector<std::pair<const char*, QStringList>> kListItems = {
    {"cmbScrollWheelDirection", {"up", "down"}},
    {"cmbAspectHidden", {"none", "portrait", "landscape"}},
    {"cmbWidgetPosition", {"disabled", "enabled"}},
    {"cmbWidgetLandscape", {"disabled", "enabled"}},
    {"cmbWidgetPortrait", {"disabled", "enabled"}},
    {"cmbDebug", {"Debug OFF", "Debug ON"}},
    {"cmbWindowLevel", {"Keep on top of other windows", "Normal", "Keep below all other windows"}},
    {"cmbHidingTime", {"1 minute", "5 minutes", "10 minutes", "20 minutes", "30 minutes", "I hour"}},
};

// A text box holds one line of at most the 499 bytes a setting reads back:
// a pasted line break at the end goes, one inside becomes a space, and a
// longer text is cut where the user sees it, so what the box shows is what
// Save stores and the next start reads.
class OneSettingLine : public QValidator {
public:
    using QValidator::QValidator;
    State validate(QString& input, int& pos) const override {
        static const QRegularExpression trailingBreaks("[\\r\\n]+$");
        static const QRegularExpression lineBreak("\\r\\n|\\r|\\n");
        input.remove(trailingBreaks).replace(lineBreak, " ").remove(QChar(0));
        while (input.toUtf8().size() > static_cast<qsizetype>(ini::kMaxValueChars))
            input.chop(input.size() > 1 && input.back().isLowSurrogate() ? 2 : 1);
        pos = std::min<int>(pos, input.size());
        return Acceptable;
    }
};

void keepToOneSettingLine(QWidget& control) {
    auto& box = static_cast<QLineEdit&>(control);
    if (!box.validator()) box.setValidator(new OneSettingLine(&box));
}

// A setting read as a whole number, as the controls hold it.
int settingNumber(const std::string& text) { return toIntClamped(val(text)); }

int defaultNumber(SettingField field) { return settingNumber(defaultOf(field)); }

// The value a check box or list can take: the setting's number, or its
// default when the control has no such state.
int acceptable(SettingField field, int number, int count) {
    return number >= 0 && number < count ? number : defaultNumber(field);
}

// Says what went wrong with a Save, if anything; true when the settings
// file was written.
bool saved(const std::optional<WriteFailure>& failure, const std::string& entryFailure) {
    const auto tell = [](const std::string& text) {
        platform().messageBox().show(kAppTitle, text, MsgButtons::Ok, MsgIcon::Exclamation);
    };
    if (failure)
        tell(failure->text() + " The settings apply until the widget closes; nothing was saved and the "
                               "autostart entry is unchanged.");
    else if (!entryFailure.empty())
        tell(entryFailure + " The settings were saved.");
    return !failure;
}

}  // namespace

const std::vector<Binding>& prefsBindings() { return kBindings; }

void fillControl(QWidget& control, const Binding& row) {
    const std::string& stored = gbl.*row.field;
    switch (row.kind) {
    case K::Check:
        static_cast<QCheckBox&>(control).setChecked(acceptable(row.field, settingNumber(stored), 2) == 1);
        break;
    case K::List: {
        auto& list = static_cast<QComboBox&>(control);
        list.setCurrentIndex(acceptable(row.field, settingNumber(stored), list.count()));
        break;
    }
    case K::Slider:
        static_cast<QSlider&>(control).setValue(settingNumber(stored));
        break;
    case K::Text:
        static_cast<QLineEdit&>(control).setText(QString::fromStdString(stored));
        break;
    default:
        break;
    }
}

std::string controlValue(const QWidget& control, const Binding& row) {
    switch (row.kind) {
    case K::Check: return static_cast<const QCheckBox&>(control).isChecked() ? "1" : "0";
    case K::List: {
        const int index = static_cast<const QComboBox&>(control).currentIndex();
        return std::to_string(index >= 0 ? index : defaultNumber(row.field));
    }
    case K::Slider: return std::to_string(static_cast<const QSlider&>(control).value());
    case K::Text: return static_cast<const QLineEdit&>(control).text().toStdString();
    default: return gbl.*row.field;
    }
}

void planetPrefs::populatePrefsComboBoxes() {
    ResumeNextTrap trap("populatePrefsComboBoxes", kForm);
    for (const auto& [name, items] : kListItems) {
        trap.step([&] {
            auto* list = findChild<QComboBox*>(name);
            const QSignalBlocker quiet(list);
            // The window-level list is built by inserting at the top.
            if (std::string(name) == "cmbWindowLevel")
                for (const QString& item : items) list->insertItem(0, item);
            else
                list->addItems(items);
            // No selection, so that the fill's first choice runs its handler.
            list->setCurrentIndex(-1);
        });
    }
}

void planetPrefs::adjustPrefsControls() {
    filling_ = true;
    shown_.assign(kBindings.size(), {});
    for (std::size_t i = 0; i < kBindings.size(); ++i) {
        const Binding& row = kBindings[i];
        // A value a control cannot show takes the setting's default and the
        // fill goes on with the next control.
        ResumeNextTrap trap("adjustPrefsControls", kForm);
        trap.step([&] {
            if (row.kind == K::SavedFont) applySavedFont();
            else if (row.kind == K::LockedPosition) sampleLockedPosition();
            else if (QWidget* control = findChild<QWidget*>(row.control)) {
                if (row.kind == K::Text) keepToOneSettingLine(*control);
                fillControl(*control, row);
                shown_[i].control = control;
                noteShown(i);
            }
        });
    }
    filling_ = false;
}

void planetPrefs::noteShown(std::size_t row) {
    Shown& shown = shown_[row];
    shown.setting = gbl.*kBindings[row].field;
    shown.value = controlValue(*shown.control, kBindings[row]);
}

void planetPrefs::followSettings() {
    if (!prefsLoaded || filling_) return;
    for (std::size_t i = 0; i < shown_.size(); ++i) {
        const Shown& shown = shown_[i];
        const Binding& row = kBindings[i];
        if (!shown.control || gbl.*row.field == shown.setting) continue;
        if (controlValue(*shown.control, row) != gbl.*row.field) {
            // The change has had its effect already: the handler stays out.
            const QSignalBlocker quiet(shown.control);
            fillControl(*shown.control, row);
        }
        noteShown(i);
    }
}

std::string planetPrefs::savedValue(std::size_t row) const {
    const Shown& shown = shown_[row];
    const Binding& binding = kBindings[row];
    const std::string now = controlValue(*shown.control, binding);
    // A control the user left alone keeps the setting's own text, byte for
    // byte (a text box shows bytes that are not UTF-8 as replacement
    // characters), unless it could not show that setting and showed the
    // default instead.
    const bool untouched = now == shown.value;
    const bool showsSetting = binding.kind == K::Text || shown.value == shown.setting;
    return untouched && showsSetting ? shown.setting : now;
}

void planetPrefs::applySavedFont() {
    if (gbl.prefsFont.empty()) return;
    applyFontToControls(gbl.prefsFont, val(gbl.prefsFontSize), gbl.prefsFontItalics == "True" || gbl.prefsFontItalics == "true",
                        fontColourSetting());
}

void planetPrefs::sampleLockedPosition() {
    if (gbl.preventDragging != "1" || !fMain().planetForm) return;
    const bool landscape = gbl.screenOrientation == "landscape";
    QLineEdit* x = landscape ? txtLandscapeHoffset : txtPortraitHoffset;
    QLineEdit* y = landscape ? txtLandscapeVoffset : txtPortraitYoffset;
    x->setText(QString::number(fMain().planetForm->Left()));
    y->setText(QString::number(fMain().planetForm->Top()));
    x->setToolTip(QString::fromStdString("Last Sampled Form X Horizontal Position : " + gbl.maximiseFormX + "px"));
    y->setToolTip(QString::fromStdString("Last Sampled Form Y Vertical Position : " + gbl.maximiseFormY + "px"));
}

void planetPrefs::btnSave_Click() {
    trapLeave("btnSave_Click", kForm, [this] {
        followSettings();
        for (std::size_t i = 0; i < shown_.size(); ++i)                          // 1
            if (shown_[i].control) gbl.*kBindings[i].field = savedValue(i);
        // Where the widget really is now, not where a drag since left the record.
        samplePlanetPosition();
        const auto failure = saveSettings(                                      // 3
            {&G::enableTooltips, &G::enableBalloonTooltips, &G::showTaskbar, &G::gaugeSize,
             &G::scrollWheelDirection, &G::gaugeFunctions, &G::planetSelection, &G::aspectHidden,
             &G::widgetPosition, &G::widgetLandscape, &G::widgetPortrait, &G::prefsFont, &G::prefsFontSize,
             &G::prefsFontItalics, &G::prefsFontColour, &G::windowLevel, &G::preventDragging, &G::opacity,
             &G::widgetHidden, &G::hidingTime, &G::ignoreMouse, &G::startup, &G::enableSounds,
             &G::lastSelectedTab, &G::debug, &G::dblClickCommand, &G::openFile, &G::defaultEditor,
             &G::maximiseFormX, &G::maximiseFormY,
             // What the user typed on the Position tab is kept too.
             &G::landscapeHoffset, &G::landscapeYoffset, &G::portraitHoffset, &G::portraitYoffset});
        // The autostart entry only with settings that say the same (2).
        const std::string entryFailure = failure ? "" : writeAutostartEntry();
        setPrefsTooltips(*this);                                                 // 4
        adjustMainControls();                                                    // 5
        activateWindow();                                                        // 6
        setFocus();
        // A failed write leaves Save enabled, so the user can try again.
        if (saved(failure, entryFailure)) btnSave->setEnabled(false);            // 7
    });
}

std::string writeAutostartEntry() {
    // The entry starts this very program; switched off, it stays but is
    // disabled rather than deleted.
    return savestring("HKEY_CURRENT_USER", "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Run", "OrrelisWidget",
               gbl.startup == "1" ? platform().process().executablePath() : "");
}

}  // namespace orrelis
