// The window's two flat colour schemes, dark and light, chosen from the
// pop-up menu or followed from the desktop's button colour, and the tab
// icons of the scheme at the size that fits the window.

#include "prefs/planetPrefs.h"

#include "core/ErrorTrap.h"
#include "core/GlobalState.h"
#include "platform/SettingsFile.h"
#include "platform/FileUtils.h"
#include "platform/Platform.h"
#include "prefs/Twips.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QPlainTextEdit>
#include <QSlider>

#include <cmath>
#include <functional>
#include <iterator>

namespace orrelis {

namespace {

constexpr const char* kForm = "Form planetPrefs";
constexpr int kDark[3] = {212, 208, 199};
constexpr int kLight[3] = {240, 240, 240};
// The classic grey button face, red in the low byte.
constexpr std::int32_t kClassicButtonFace = 13160660;

// The desktop's button colour as a colour number, red in the low byte.
std::int32_t systemButtonFace() {
    const QColor c = QApplication::palette().color(QPalette::Active, QPalette::Button);
    return c.red() | (c.green() << 8) | (c.blue() << 16);
}

// Reports the application's palette changes: a change of the desktop's
// colours arrives as one, sent to the application object alone.
class PaletteWatch : public QObject {
public:
    PaletteWatch(QObject* owner, std::function<void()> changed) : QObject(owner), changed_(std::move(changed)) {
        qApp->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == qApp && event->type() == QEvent::ApplicationPaletteChange) changed_();
        return false;
    }

private:
    std::function<void()> changed_;
};

void paintBackground(QWidget* w, QPalette::ColorRole role, const QColor& colour) {
    QPalette palette = w->palette();
    palette.setColor(role, colour);
    w->setPalette(palette);
}

}  // namespace

void planetPrefs::adjustPrefsTheme() {
    trapLeave("adjustPrefsTheme", kForm, [this] {
        if (gbl.skinTheme == "dark") setThemeShade(kDark[0], kDark[1], kDark[2]);
        else setThemeShade(kLight[0], kLight[1], kLight[2]);
    });
}

void planetPrefs::setThemeShade(int red, int green, int blue) {
    // Every step runs even when an earlier one failed.
    ResumeNextTrap trap("setThemeShade", kForm);
    const QColor shade(red, green, blue);
    trap.step([&] {
        // The window, and through it its buttons, check boxes, labels and
        // frames, which take their background from it.
        QPalette palette = this->palette();
        for (const QPalette::ColorRole role : {QPalette::Window, QPalette::Button}) palette.setColor(role, shade);
        setPalette(palette);
        setAutoFillBackground(true);
    });
    trap.step([&] {
        const bool dark = red == 212;
        mnuLight->setChecked(!dark);
        mnuDark->setChecked(dark);
        if (dark) setIconImagesDark();
        else setIconImagesLight();
    });
    trap.step([&] {
        for (QSlider* slider : {sliGaugeSize, sliOpacity}) paintBackground(slider, QPalette::Window, shade);
        paintBackground(txtAboutText, QPalette::Base, shade);
    });
    trap.step([] { storeSetting(&GlobalState::skinTheme, gbl.skinTheme); });
}

void planetPrefs::setThemeColour() {
    trapLeave("setThemeColour", kForm, [this] {
        // A desktop always has a visual style here.
        setModernThemeColours();
        mnuDark->setText("Dark Theme Enable");
        mnuLight->setText("Light Theme Enabled");
        // The colour actually seen, so that only a change re-skins.
        gbl.storedButtonFace = systemButtonFace();
    });
}

void planetPrefs::setModernThemeColours() {
    trapLeave("setModernThemeColours", kForm, [this] {
        const bool classic = systemButtonFace() == kClassicButtonFace;
        gbl.skinTheme = classic ? "dark" : "light";
        const int* shade = classic ? kDark : kLight;
        setThemeShade(shade[0], shade[1], shade[2]);
    });
}

void planetPrefs::themeTimer_Timer() {
    trapLeave("themeTimer_Timer", kForm, [this] {
        if (systemButtonFace() != gbl.storedButtonFace) setThemeColour();
    });
}

// In automatic mode a change of the desktop's colours re-skins at once, not
// only at the timer's next tick.
void planetPrefs::watchPalette() {
    new PaletteWatch(this, [this] {
        if (themeTimer.isActive()) themeTimer_Timer();
    });
}

void planetPrefs::mnuAuto_Click() {
    trapLeave("mnuAuto_Click", kForm, [this] {
        if (themeTimer.isActive()) {
            platform().messageBox().show(kAppTitle, "Automatic Theme Selection is now Disabled", MsgButtons::Ok,
                                         MsgIcon::None);
            mnuAuto->setText("Auto Theme Disabled - Click to Enable");
            mnuAuto->setChecked(false);
            themeTimer.stop();
            return;
        }
        platform().messageBox().show(kAppTitle,
                                     "Auto Theme Selection Enabled. If the o/s theme changes the utility should "
                                     "automatically skin the utility to suit the theme.",
                                     MsgButtons::Ok, MsgIcon::None);
        mnuAuto->setText("Auto Theme Enabled - Click to Disable");
        mnuAuto->setChecked(true);
        themeTimer.start();
        setThemeColour();
    });
}

void planetPrefs::mnuDark_Click() {
    trapLeave("mnuDark_Click", kForm, [this] { chooseScheme(true); });
}

void planetPrefs::mnuLight_Click() {
    trapLeave("mnuLight_Click", kForm, [this] { chooseScheme(false); });
}

// A scheme chosen by hand ends the automatic mode.
void planetPrefs::chooseScheme(bool dark) {
    mnuAuto->setText("Auto Theme Disabled - Click to Enable");
    mnuAuto->setChecked(false);
    mnuDark->setText(dark ? "Dark Theme Enabled" : "Dark Theme Enable");
    mnuLight->setText(dark ? "Light Theme Enable" : "Light Theme Enabled");
    themeTimer.stop();
    gbl.skinTheme = dark ? "dark" : "light";
    const int* shade = dark ? kDark : kLight;
    setThemeShade(shade[0], shade[1], shade[2]);
}

void planetPrefs::loadHigherResImages() {
    trapLeave("loadHigherResImages", kForm, [this] {
        if (isMinimized() || !cornerResizeEnabled) return;
        prefsIconSize = iconSizeForWidth(twips::fromPixelsX(frameGeometry().width()));
        reloadIconImages();
    });
}

int iconSizeForWidth(int widthTwips) {
    if (widthTwips < 10500) return 600;
    if (widthTwips < 12000) return 730;
    if (widthTwips < 13500) return 834;
    if (widthTwips < 15000) return 940;
    return 1010;
}

int iconFileSize(int sizeNumber, double devicePixelRatio) {
    // The files' size numbers, smallest first; the side in pixels is the
    // size number over 15.
    constexpr int kFiles[] = {600, 730, 834, 940, 1010, 1200, 2010};
    const double wanted = sizeNumber * devicePixelRatio;
    for (const int file : kFiles)
        if ((file + 7) / 15 >= std::lround(wanted / 15)) return file;
    return kFiles[std::size(kFiles) - 1];
}

void planetPrefs::setIconImagesDark() {
    trapLeave("setIconImagesDark", kForm, [this] { setIconImages("dark"); });
}

void planetPrefs::setIconImagesLight() {
    trapLeave("setIconImagesLight", kForm, [this] { setIconImages("light"); });
}

// The icons of the scheme the menu ticks, at the current size.
void planetPrefs::reloadIconImages() {
    if (mnuDark->isChecked()) setIconImagesDark();
    else setIconImagesLight();
}

void planetPrefs::setIconImages(const char* scheme) {
    const std::string folder = platform().process().programFolder() + "/resources/images/";
    const std::string prefix = std::string("-icon-") + scheme + "-";
    // Files as large as the device pixels the icons are drawn on.
    const double ratio = devicePixelRatioF();
    const std::string icon = std::to_string(iconFileSize(prefsIconSize, ratio));
    const std::string pressed = ratio > 1 ? "1200" : "600";
    const char* order[] = {"config", "general", "position", "fonts", "development", "sounds", "window", "about"};
    // A missing file leaves the picture the control has.
    for (const char* name : order) {
        const PrefsTab& tab = *tabNamed(name);
        const std::string file = folder + tab.base + prefix + icon + ".jpg";
        if (fFExists(file)) tab.icon->setPixmap(QPixmap(QString::fromStdString(file)));
    }
    for (const char* name : order) {
        const PrefsTab& tab = *tabNamed(name);
        const std::string file = folder + tab.base + prefix + pressed + "-clicked.jpg";
        if (fFExists(file)) tab.pressed->setPixmap(QPixmap(QString::fromStdString(file)));
    }
}

}  // namespace orrelis
