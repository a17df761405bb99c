// What the option controls do when they change: each one enables Save, and
// some act on the planet or the settings at once. They run for the fill's
// changes too, exactly as for the user's.

#include "prefs/planetPrefs.h"

#include "core/Conversions.h"
#include "core/ErrorTrap.h"
#include "core/GlobalState.h"
#include "platform/SettingsFile.h"
#include "placement/frmTimer.h"
#include "menu/MenuCommands.h"
#include "platform/FileUtils.h"
#include "platform/Platform.h"
#include "widget/cfMain.h"
#include "widget/cwPlanet.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>

namespace orrelis {

namespace {

// Form name handed to every handler's error trap in this file, paired with the handler's procedure
// name.
constexpr const char* kForm = "Form planetPrefs";

// Runs a handler under the program's error trap: nothing a handler raises
// reaches the event loop.
template <class Signal, class Sender, class F>
void handle(Sender* sender, Signal signal, planetPrefs* window, const char* name, F body) {
    // The window is the connection's context, so the handler is disconnected when the window is
    // destroyed. Any signal arguments are dropped, because the lambda takes none.
    QObject::connect(sender, signal, window, [name, body] { trapLeave(name, kForm, body); });
}

bool ticked(const QCheckBox* box) { return box->isChecked(); }

// The planet is hidden in the screen's current orientation.
bool aspectHiddenNow() {
    // A stored "1" hides the planet in portrait and "2" hides it in landscape. Any other value
    // never hides it.
    return (gbl.aspectHidden == "1" && gbl.screenOrientation == "portrait") ||
           (gbl.aspectHidden == "2" && gbl.screenOrientation == "landscape");
}

}  // namespace

// Every handler below calls this, so any change to a control, including a change made by code,
// enables Save.
void planetPrefs::enableSave() { btnSave->setEnabled(true); }

// Reads the control pointers that buildControls made, so it must run after buildControls. Each
// call adds a further set of connections.
void planetPrefs::connectHandlers() {
    const auto saveOnly = [this] { enableSave(); };
    // These controls only enable Save; nothing else happens when they change.
    for (QCheckBox* box : {chkGaugeFunctions, chkGenStartup, chkEnableTooltips, chkEnableSounds})
        handle(box, &QCheckBox::stateChanged, this, "chk_Click", saveOnly);
    for (QComboBox* list : {cmbHidingTime, cmbWidgetLandscape, cmbWidgetPortrait, cmbWindowLevel})
        handle(list, &QComboBox::currentIndexChanged, this, "cmb_Click", saveOnly);
    for (QLineEdit* box : {txtDblClickCommand, txtOpenFile, txtDefaultEditor, txtLandscapeHoffset,
                           txtLandscapeVoffset, txtPortraitHoffset, txtPortraitYoffset, txtPrefsFont})
        handle(box, &QLineEdit::textChanged, this, "txt_Change", saveOnly);
    // sliOpacity has two connections: pressing the slider enables Save even before the value
    // moves, and valueChanged further down applies the opacity.
    handle(sliOpacity, &QSlider::sliderPressed, this, "sliOpacity_Click", saveOnly);

    handle(chkEnableBalloonTooltips, &QCheckBox::stateChanged, this, "chkEnableBalloonTooltips_Click", [this] {
        enableSave();
        // Stored as "1" or "0" straight away, without waiting for Save.
        gbl.enableBalloonTooltips = ticked(chkEnableBalloonTooltips) ? "1" : "0";
    });
    handle(chkShowTaskbar, &QCheckBox::stateChanged, this, "chkShowTaskbar_Click", [this] {
        enableSave();
        gbl.showTaskbar = ticked(chkShowTaskbar) ? "1" : "0";
    });
    handle(chkIgnoreMouse, &QCheckBox::stateChanged, this, "chkIgnoreMouse_Click", [this] {
        gbl.ignoreMouse = ticked(chkIgnoreMouse) ? "1" : "0";
        enableSave();
    });
    handle(cmbScrollWheelDirection, &QComboBox::currentIndexChanged, this, "cmbScrollWheelDirection_Click", [this] {
        enableSave();
        // The text of the selected entry is passed through as the zoom direction.
        if (gbl.planetWidget) gbl.planetWidget->setZoomDirection(cmbScrollWheelDirection->currentText().toStdString());
    });
    handle(chkPreventDragging, &QCheckBox::stateChanged, this, "chkPreventDragging_Click",
           [this] { chkPreventDragging_Click(); });
    handle(chkWidgetHidden, &QCheckBox::stateChanged, this, "chkWidgetHidden_Click", [this] { chkWidgetHidden_Click(); });
    handle(cmbAspectHidden, &QComboBox::currentIndexChanged, this, "cmbAspectHidden_Click",
           [this] { cmbAspectHidden_Click(); });
    handle(cmbDebug, &QComboBox::currentIndexChanged, this, "cmbDebug_Click", [this] { cmbDebug_Click(); });
    handle(cmbWidgetPosition, &QComboBox::currentIndexChanged, this, "cmbWidgetPosition_Click",
           [this] { cmbWidgetPosition_Click(); });
    handle(sliGaugeSize, &QSlider::valueChanged, this, "sliGaugeSize_Change", [this] { sliGaugeSize_Change(); });
    handle(sliOpacity, &QSlider::valueChanged, this, "sliOpacity_Change", [this] { sliOpacity_Change(); });
    handle(btnOpenFile, &QPushButton::clicked, this, "btnOpenFile_Click", [this] { btnOpenFile_Click(); });
    handle(btnDefaultEditor, &QPushButton::clicked, this, "btnDefaultEditor_Click", [this] { btnDefaultEditor_Click(); });
    handle(btnAboutDebugInfo, &QPushButton::clicked, this, "btnAboutDebugInfo_Click",
           [this] { btnAboutDebugInfo_Click(); });
    // These three About buttons run the same commands as the menu functions of the same names,
    // without going through this window.
    handle(btnDonate, &QPushButton::clicked, this, "btnDonate_Click", [] { mnuCoffee_ClickEvent(); });
    handle(btnFacebook, &QPushButton::clicked, this, "btnFacebook_Click", [] { mnuFacebook_Click(); });
    handle(btnUpdate, &QPushButton::clicked, this, "btnUpdate_Click", [] { mnuLatest_Click(); });
    handle(btnPrefsFont, &QPushButton::clicked, this, "btnPrefsFont_Click", [this] { btnPrefsFont_Click(); });
    handle(chkEnableResizing, &QCheckBox::clicked, this, "chkEnableResizing_Click", [this] { chkEnableResizing_Click(); });
}

// The box pair is chosen from the orientation before the steps run. Locking fills the boxes with
// the planet form's current Left and Top, and unlocking clears them.
void planetPrefs::chkPreventDragging_Click() {
    ResumeNextTrap trap("chkPreventDragging_Click", kForm);
    trap.step([this] { enableSave(); });
    const bool lock = ticked(chkPreventDragging);
    const bool landscape = gbl.screenOrientation == "landscape";
    QLineEdit* x = landscape ? txtLandscapeHoffset : txtPortraitHoffset;
    QLineEdit* y = landscape ? txtLandscapeVoffset : txtPortraitYoffset;
    trap.step([lock] {
        if (gbl.planetWidget) gbl.planetWidget->setLocked(lock);
    });
    trap.step([lock] { gbl.preventDragging = lock ? "1" : "0"; });
    trap.step([lock, x, y] {
        const toolkit::Form* form = fMain().planetForm.get();
        // With no planet form, the boxes are cleared even when locking.
        x->setText(lock && form ? QString::number(form->Left()) : QString());
        y->setText(lock && form ? QString::number(form->Top()) : QString());
    });
}

// Has no trap of its own; it runs under the trapLeave that handle wraps around it.
void planetPrefs::chkWidgetHidden_Click() {
    const bool hide = ticked(chkWidgetHidden);
    if (gbl.planetWidget) gbl.planetWidget->setHidden(hide);
    if (hide) {
        // A timer that is already counting keeps going, because starting an active QTimer would
        // restart its countdown.
        if (!timers().revealWidgetTimer.isActive()) timers().revealWidgetTimer.start();
    } else {
        timers().revealWidgetTimer.stop();
        // The next hide lasts its full time.
        gbl.revealTickCount = 0;
    }
    // The hidden state is stored at once, rather than at Save.
    storeSetting(&GlobalState::widgetHidden, hide ? "1" : "0");
    enableSave();
}

void planetPrefs::cmbAspectHidden_Click() {
    const int index = cmbAspectHidden->currentIndex();
    // List index 1 hides in portrait and index 2 in landscape, matching the "1" and "2" used by
    // aspectHiddenNow.
    const bool hideNow = (gbl.screenOrientation == "portrait" && index == 1) ||
                         (gbl.screenOrientation == "landscape" && index == 2);
    if (cwPlanet* planet = gbl.planetWidget) {
        if (hideNow) {
            planet->setHidden(true);
        } else if (gbl.widgetHidden != "1") {
            // Undoes only the hiding by orientation: a timed hide lasts
            // until its reveal.
            planet->setHidden(false);
            // Restores the stored opacity percentage, so "75" becomes 0.75.
            planet->setOpacity(val(gbl.opacity) / 100.0);
            planet->Widget().Refresh();
        }
    }
    enableSave();
}

void planetPrefs::cmbDebug_Click() {
    ResumeNextTrap trap("cmbDebug_Click", kForm);
    trap.step([this] { enableSave(); });
    // Index 0 means off and any other index means on. Turning it off leaves the editor path in the
    // box.
    const bool on = cmbDebug->currentIndex() != 0;
    trap.step([this, on] {
        // The example is a placeholder only, so Save never stores it.
        if (on) txtDefaultEditor->setText(QString::fromStdString(gbl.defaultEditor));
        txtDefaultEditor->setPlaceholderText(on ? QString() : "eg. /home/you/src/orrelis/CMakeLists.txt");
    });
    // The editor row and its two labels are enabled or disabled together, each in its own trap
    // step.
    for (QWidget* w : {static_cast<QWidget*>(txtDefaultEditor), static_cast<QWidget*>(lblDebug7),
                       static_cast<QWidget*>(btnDefaultEditor), static_cast<QWidget*>(lblDebug9)})
        trap.step([w, on] { w->setEnabled(on); });
}

void planetPrefs::cmbWidgetPosition_Click() {
    ResumeNextTrap trap("cmbWidgetPosition_Click", kForm);
    trap.step([this] { enableSave(); });
    // Index 1 selects proportional positioning. Resetting the two lock lists fires their own
    // handlers, which enable Save as well.
    const bool proportional = cmbWidgetPosition->currentIndex() == 1;
    if (proportional) {
        trap.step([this] { cmbWidgetLandscape->setCurrentIndex(0); });
        trap.step([this] { cmbWidgetPortrait->setCurrentIndex(0); });
    }
    // The lock lists and the four offset boxes are usable only when proportional positioning is
    // off.
    for (QWidget* w : {static_cast<QWidget*>(cmbWidgetLandscape), static_cast<QWidget*>(cmbWidgetPortrait),
                       static_cast<QWidget*>(txtLandscapeHoffset), static_cast<QWidget*>(txtLandscapeVoffset),
                       static_cast<QWidget*>(txtPortraitHoffset), static_cast<QWidget*>(txtPortraitYoffset)})
        trap.step([w, proportional] { w->setEnabled(!proportional); });
}

void planetPrefs::sliGaugeSize_Change() {
    enableSave();
    // The slider's percentage becomes a zoom factor, so the range 5..220 gives 0.05..2.2 and 150
    // gives 1.5.
    if (gbl.planetWidget) gbl.planetWidget->setZoom(sliGaugeSize->value() / 100.0);
}

void planetPrefs::sliOpacity_Change() {
    enableSave();
    // Stored as a whole percentage string, from "20" to "100".
    gbl.opacity = std::to_string(sliOpacity->value());
    // A hidden planet stays hidden: only the stored value changes.
    cwPlanet* planet = gbl.planetWidget;
    if (!planet || planet->Hidden() || aspectHiddenNow()) return;
    // The percentage becomes the planet's opacity, so the range 20..100 gives 0.2..1.0.
    planet->setOpacity(sliOpacity->value() / 100.0);
    planet->Widget().Refresh();
}

namespace {

// The "..." buttons: pick a file, and offer to create one that is not there.
void chooseFileFor(QLineEdit* box, const char* procedure) {
    // The box's current text is the starting point for the file choice. An empty result means
    // nothing was chosen, and the box is left alone.
    ResumeNextTrap trap(procedure, kForm);
    std::string chosen;
    trap.step([&] { selectFileTarget(box->text().toStdString(), chosen); });
    if (chosen.empty()) return;
    // The box takes the chosen path before the existence check, so the path stays even if the user
    // declines to create the file.
    trap.step([&] { box->setText(QString::fromStdString(chosen)); });
    if (fFExists(chosen)) return;
    trap.step([&] {
        const MsgAnswer answer = platform().messageBox().show(
            kAppTitle, "The file doesn't currently exist, do you want me to create the chosen file, "
                       "   -  are you sure?",
            MsgButtons::YesNo, MsgIcon::None);
        // The failure message appears only after a Yes answer when the empty file could not be
        // made.
        if (answer == MsgAnswer::Yes && !createNewEmptyFile(chosen))
            platform().messageBox().show(kAppTitle, "The file " + chosen + " could not be created.",
                                         MsgButtons::Ok, MsgIcon::Exclamation);
    });
}

}  // namespace

void planetPrefs::btnOpenFile_Click() { chooseFileFor(txtOpenFile, "btnOpenFile_Click"); }

void planetPrefs::btnDefaultEditor_Click() { chooseFileFor(txtDefaultEditor, "btnDefaultEditor_Click"); }

void planetPrefs::btnAboutDebugInfo_Click() {
    trapLeave("btnAboutDebugInfo_Click", "form planetPrefs", [] {
        // Only shows a message; nothing else changes.
        platform().messageBox().show(kAppTitle, "The debug mode is not yet enabled.", MsgButtons::Ok, MsgIcon::None);
    });
}

}  // namespace orrelis
