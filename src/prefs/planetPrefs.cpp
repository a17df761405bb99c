// The preferences window's life: loading, placing, remembering where the
// user put it, closing, and the Help button.

#include "prefs/planetPrefs.h"

#include "core/Conversions.h"
#include "core/ErrorTrap.h"
#include "core/GlobalState.h"
#include "platform/DevicePixels.h"
#include "platform/SettingsFile.h"
#include "menu/MenuCommands.h"
#include "platform/Platform.h"
#include "platform/Toolkit.h"
#include "prefs/PrefsTooltips.h"
#include "prefs/modTooltips.h"
#include "prefs/Twips.h"
#include "widget/cfMain.h"

#include <QCloseEvent>
#include <QMoveEvent>
#include <QPixmapCache>
#include <QMenu>
#include <QPushButton>

#include <algorithm>
#include <cmath>

namespace orrelis {

namespace {

constexpr const char* kForm = "Form planetPrefs";

QPointer<planetPrefs> loaded;

// The tab table: name, icon base, control stem, button caption, frame
// caption, button left and width, frame height (twips).
std::array<PrefsTab, 8> tabTable() {
    return {{
        {"general", "general", "General", "General", "General", 240, 930, 3422},
        {"config", "config", "Config", "Config.", "Configuration", 1215, 930, 4852},
        {"fonts", "font", "Fonts", "Fonts", "Fonts", 2280, 930, 3615},
        {"sounds", "sounds", "Sounds", "Sounds", "Sounds", 3315, 930, 1965},
        {"position", "position", "Position", "Position", "Position", 4410, 930, 7440},
        {"development", "development", "Development", "Development", "Development", 5490, 1065, 6663},
        {"window", "windows", "Window", "Window", "Window", 6615, 975, 6300},
        {"about", "about", "About", "About", "About", 7695, 975, 8580},
    }};
}

// A twips figure from the settings: the leading number, held in range.
int twipsSetting(const std::string& text) { return toIntClamped(val(text)); }

}  // namespace

planetPrefs::planetPrefs()
    : QWidget(nullptr, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                           Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint),
      tabs_(tabTable()) {
    setObjectName("planetPrefs");
    setWindowTitle("Orrelis Preferences");
    setAttribute(Qt::WA_DeleteOnClose, false);
    // The position is written 10 s after the window last moved, so an idle
    // window wakes nobody.
    positionTimer.setInterval(10000);
    positionTimer.setSingleShot(true);
    themeTimer.setInterval(10000);
    buildControls();
    recordDesign();
    buildMenu();
    connectHandlers();
    watchMouse();
    watchPalette();
    makeAccessible();
    connect(&positionTimer, &QTimer::timeout, this, [this] { positionTimer_Timer(); });
    restingTimer_.setInterval(250);
    restingTimer_.setSingleShot(true);
    connect(&restingTimer_, &QTimer::timeout, this, [this] {
        if (!isMaximized()) restingPlace_ = geometry().topLeft();
    });
    connect(&themeTimer, &QTimer::timeout, this, [this] { themeTimer_Timer(); });
    connect(btnCancel, &QPushButton::clicked, this, [this] { btnCancel_Click(); });
    connect(btnHelp, &QPushButton::clicked, this, [this] { btnHelp_Click(); });
    connect(btnSave, &QPushButton::clicked, this, [this] { btnSave_Click(); });
}

planetPrefs::~planetPrefs() {
    // The style caches the pictures of the window's buttons under a key
    // made from the window's own palette, which no later window shares:
    // without this each window left its pictures behind until the cache
    // reached its limit (10 MiB). What other windows need is drawn again.
    QPixmapCache::clear();
}

void planetPrefs::Form_Load() {
    trapLeave("Form_Load", kForm, [this] {
        cornerResizeEnabled = false;                 // 1
        prefsFittedHeight = 0;
        prefsIconSize = 600;
        gbl.formXPos.clear();                        // 2
        gbl.formYPos.clear();
        prefsLoaded = true;                          // 3
        btnSave->setEnabled(false);                  // 4
        setClientSize(9090, 1860 + tabs_[0].frameHeight);
        readPrefsPosition();                         // 5
        setframeHeights();                           // 6
        setPrefsTooltips(*this);                     // 7
        populatePrefsComboBoxes();                   // 8
        adjustPrefsControls();                       // 9
        fitLayoutToText();
        adjustPrefsTheme();                          // 10
        positionPrefsFramesButtons();                // 11
        showLastTab();                               // 12
        loadPrefsAboutText();                        // 13
        watchPosition_ = true;                       // 14: moves start the position timer
    });
}

bool planetPrefs::IsVisible() const {
    if (!prefsLoaded) return false;
    if (isMinimized() || isMaximized()) return false;
    return isVisible();
}

void planetPrefs::readPrefsPosition() {
    trapLeave("readPrefsPosition", "Module Module1", [this] {
        const std::vector<std::string> place =
            fGetINISettings(gbl.settingsSection, {"formXPos", "formYPos"}, gbl.settingsFile);
        gbl.formXPos = place[0];
        gbl.formYPos = place[1];
        writtenX_ = gbl.formXPos;
        writtenY_ = gbl.formYPos;
        // A stored place is in twips of device pixels.
        const int left = !gbl.formXPos.empty() ? fromDevicePixels(twips::toPixelsX(twipsSetting(gbl.formXPos)))
                                               : twips::toPixelsX(gbl.screenWidthTwips / 2 - outerWidthTwips() / 2);
        const int top = !gbl.formYPos.empty() ? fromDevicePixels(twips::toPixelsY(twipsSetting(gbl.formYPos)))
                                              : twips::toPixelsY(gbl.screenHeightTwips / 2 - outerHeightTwips() / 2);
        move(left, top);
    });
}

void planetPrefs::writePrefsPosition() {
    trapLeave("writePrefsPosition", kForm, [this] {
        if (isMinimized() || isMaximized()) return;
        gbl.formXPos = cstr(twips::fromPixelsX(toDevicePixels(pos().x())));
        gbl.formYPos = cstr(twips::fromPixelsY(toDevicePixels(pos().y())));
        // Only a window the user has seen has a place worth keeping, and
        // the file is touched only when that place changed.
        if (!shownOnce_ || (gbl.formXPos == writtenX_ && gbl.formYPos == writtenY_)) return;
        writeSettings({&GlobalState::formXPos, &GlobalState::formYPos});
        writtenX_ = gbl.formXPos;
        writtenY_ = gbl.formYPos;
    });
}

void planetPrefs::positionTimer_Timer() { writePrefsPosition(); }

void planetPrefs::markShown() {
    shownOnce_ = true;
    if (watchPosition_) positionTimer.start();
}

void planetPrefs::moveEvent(QMoveEvent* event) {
    QWidget::moveEvent(event);
    if (!isMaximized()) restingTimer_.start();
    if (watchPosition_ && shownOnce_) positionTimer.start();
}

void planetPrefs::btnCancel_Click() {
    trapLeave("btnCancel_Click", kForm, [this] {
        btnSave->setEnabled(false);
        themeTimer.stop();
        Form_Unload();
    });
}

void planetPrefs::btnHelp_Click() {
    trapLeave("btnHelp_Click", kForm, [this] {
        if (!openHelpFile(this))
            platform().messageBox().show(kAppTitle,
                                         "%Err-I-ErrorNumber 11 - The help file - planet Help.html - is "
                                         "missing from the help folder.",
                                         MsgButtons::Ok, MsgIcon::None);
    });
}

void planetPrefs::closeEvent(QCloseEvent* event) {
    // The title bar's close box unloads the window like Close, without
    // Close's first two steps.
    event->ignore();
    Form_Unload();
}

void planetPrefs::Form_Unload() {
    trapLeave("Form_Unload", kForm, [this] {
        if (!prefsLoaded) return;
        prefsLoaded = false;
        watchPosition_ = false;
        positionTimer.stop();
        themeTimer.stop();
        writePrefsPosition();
        DestroyToolTip();
        hide();
        if (loaded == this) loaded = nullptr;
        // Never deleted inside one of its own handlers.
        deleteLater();
    });
}

void planetPrefs::setClientSize(int widthTwips, int heightTwips) {
    const QSize size(twips::toPixelsX(widthTwips), twips::toPixelsY(heightTwips));
    // Without corner resizing the size is fixed: the window manager then
    // offers neither resizing nor maximising.
    if (cornerResizeEnabled) resize(size);
    else setFixedSize(size);
}

int planetPrefs::outerWidthTwips() const { return twips::fromPixelsX(frameGeometry().width()); }
int planetPrefs::outerHeightTwips() const { return twips::fromPixelsY(frameGeometry().height()); }

void planetPrefs::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    // Some window managers maximise even a window of fixed size (after the
    // change has been handled).
    if (event->type() == QEvent::WindowStateChange && !cornerResizeEnabled && isMaximized())
        QMetaObject::invokeMethod(this, [this] { refuseMaximise(); }, Qt::QueuedConnection);
}

// A fixed-size window goes back to its size and to the place it rested at.
void planetPrefs::refuseMaximise() {
    if (cornerResizeEnabled || !isMaximized()) return;
    restingTimer_.stop();
    showNormal();
    // The client's place: the frame's margins may still be the maximised ones.
    setGeometry(QRect(restingPlace_, size()));
}

// ------------------------------------------------------ the rest of the program

planetPrefs* preferencesWindow() { return loaded.data(); }

namespace {

planetPrefs& loadedWindow() {
    if (!loaded) {
        loaded = new planetPrefs;
        // What the load stores (a tab or theme the file lacks) goes to the
        // file in one write when it ends.
        SettingsWriteBatch batch;
        loaded->Form_Load();
    }
    return *loaded;
}

}  // namespace

void makeProgramPreferencesAvailable() {
    trapLeave("makeProgramPreferencesAvailable", "Form menuForm", [] {
        planetPrefs& prefs = loadedWindow();
        if (prefs.IsVisible()) {
            // Left where it is; brought forward only when the user cannot
            // see all of it (covered, or minimised behind Qt's back).
            if (platform().windowManager().obscured(&prefs)) {
                platform().windowManager().raise(&prefs);
                prefs.activateWindow();
            }
            return;
        }
        if (prefs.isMinimized()) prefs.showNormal();
        if (prefs.isMaximized()) return;
        prefs.followSettings();
        prefs.readPrefsPosition();
        if (prefs.pos().x() == 0 && fMain().planetForm) {
            const toolkit::Form& widget = *fMain().planetForm;
            const int width = twips::fromPixelsX(prefs.frameGeometry().width());
            if ((widget.Left() + widget.width()) * twips::perPixelX() + 200 + width > gbl.screenWidthTwips)
                prefs.move(twips::toPixelsX(widget.Left() * twips::perPixelX() - (width + 200)), prefs.pos().y());
        }
        prefs.move(std::max(0, prefs.pos().x()), std::max(0, prefs.pos().y()));
        prefs.show();
        prefs.raise();
        prefs.activateWindow();
        prefs.markShown();
    });
}

void loadPreferencesHidden() {
    trapLeave("loadPreferencesHidden", "Module modMain", [] {
        // Once the planet's first frame is on the screen, so that the
        // planet is not kept waiting for the window. Tied to the planet's
        // form, so a reload or shutdown before that drops it.
        if (toolkit::Form* form = fMain().planetForm.get()) form->afterFirstFrame([] { loadedWindow(); });
    });
}

void unloadPreferences() {
    if (loaded) loaded->Form_Unload();
}

bool preferencesVisible() { return loaded && loaded->IsVisible(); }

void preferencesFollowSettings() {
    if (loaded) loaded->followSettings();
}

}  // namespace orrelis
