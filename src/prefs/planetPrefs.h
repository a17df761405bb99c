#pragma once
// The preferences window: eight tabs of controls bound to the settings, a
// Save button that writes them and applies them to the planet, its own
// pop-up menu, colour schemes, tooltips, corner resizing and font.
//
// The rest of the program sees it through the free functions at the end.

#include "platform/Accessibility.h"

#include <QGroupBox>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

class QAction;
class QCheckBox;
class QComboBox;
class QHelpEvent;
class QLabel;
class QLineEdit;
class QMenu;
class QPlainTextEdit;
class QPushButton;
class QSlider;

namespace orrelis {

// One tab: its icon button (a frame holding the icon, the pressed icon and
// the caption) and its content frame with the inner frame carrying the
// controls (About has none).
struct PrefsTab {
    const char* name;      // the lastSelectedTab value
    const char* base;      // the icon files' base name
    const char* title;     // the control names' stem: fra<title>Button, img<title>...
    const char* caption;   // under the icon
    const char* frameCaption;
    int buttonLeft, buttonWidth;  // twips
    int frameHeight;              // twips
    access::PageTab* button = nullptr;
    QLabel* icon = nullptr;
    QLabel* pressed = nullptr;
    QLabel* label = nullptr;
    QGroupBox* frame = nullptr;
    QFrame* inner = nullptr;
    int extraHeight = 0;  // twips the fitted texts add to the frame
};

class planetPrefs : public QWidget {
    Q_OBJECT
public:
    planetPrefs();
    ~planetPrefs() override;

    // ---- Lifecycle and placement
    void Form_Load();
    bool IsVisible() const;
    void readPrefsPosition();
    void writePrefsPosition();
    void btnCancel_Click();
    void btnHelp_Click();
    void positionTimer_Timer();
    // Unloads the window (Close, the close box, reload): the position is
    // written once more and the window is deleted once control is back in
    // the event loop.
    void Form_Unload();
    // The window has been shown to the user at least once.
    void markShown();

    // ---- Controls and Save
    void populatePrefsComboBoxes();
    void adjustPrefsControls();
    void btnSave_Click();
    // Shows in each bound control a setting that changed behind it (the
    // wheel, the menu, a hide or reveal), quietly: no handler runs, Save is
    // not enabled, and the other controls keep what the user typed.
    void followSettings();

    // ---- Tabs
    void setframeHeights();
    void positionPrefsFramesButtons();
    void showLastTab();
    void picButtonMouseUpEvent(PrefsTab& tab);
    void clearBorderStyle();
    // Ctrl+Tab and the like: the tab `step` places after the current one.
    void switchTabBy(int step);
    PrefsTab* tabNamed(const std::string& name);
    PrefsTab* currentTab() const { return current_; }
    std::array<PrefsTab, 8>& tabs() { return tabs_; }

    // ---- Keyboard and assistive technology
    void makeAccessible();
    // Marks the current tab as the selected page tab.
    void markOpenTab();
    // The focus to the first control of the tab that takes it, else to the
    // tab's button.
    void focusFirstControl(PrefsTab& tab);
    // The focus is on a control of a tab's page.
    bool focusInPages() const;

    // ---- Option handlers
    void chkPreventDragging_Click();
    void chkWidgetHidden_Click();
    void cmbAspectHidden_Click();
    void cmbDebug_Click();
    void cmbWidgetPosition_Click();
    void sliGaugeSize_Change();
    void sliOpacity_Change();
    void btnOpenFile_Click();
    void btnDefaultEditor_Click();
    void btnAboutDebugInfo_Click();
    void enableSave();

    // ---- Theme
    void adjustPrefsTheme();
    void setThemeShade(int red, int green, int blue);
    void setThemeColour();
    void setModernThemeColours();
    void themeTimer_Timer();
    void mnuAuto_Click();
    void mnuDark_Click();
    void mnuLight_Click();
    void loadHigherResImages();
    void setIconImagesDark();
    void setIconImagesLight();

    // ---- Resizing and font
    void chkEnableResizing_Click();
    void Form_Resize();
    void SaveSizes();
    void ResizeControls();
    void btnPrefsFont_Click();
    // Lays the controls out afresh from the design so that every text fits
    // the current fonts (nothing changes while corner resizing is on).
    void fitLayoutToText();
    // The same, with the window and the current tab laid out again.
    void refitLayout();
    // The window's width without corner resizing, twips.
    int fittedWidth() const;

    // ---- Pop-up menu and About tab
    void loadPrefsAboutText();
    void popUpPrefsMenu();
    void lblGitHub_DblClick();

    // ---- State
    bool prefsLoaded = false;
    bool cornerResizeEnabled = false;
    int prefsFittedHeight = 0;  // twips
    int prefsIconSize = 600;

    // ---- Controls, named as in the settings they edit
    QCheckBox *chkGaugeFunctions, *chkGenStartup;
    QSlider* sliGaugeSize;
    QComboBox* cmbScrollWheelDirection;
    QCheckBox *chkEnableTooltips, *chkEnableBalloonTooltips, *chkShowTaskbar;
    QComboBox *cmbAspectHidden, *cmbWidgetPosition, *cmbWidgetLandscape, *cmbWidgetPortrait;
    QCheckBox* chkPreventDragging;
    QLineEdit *txtLandscapeHoffset, *txtLandscapeVoffset, *txtPortraitHoffset, *txtPortraitYoffset;
    QLineEdit *txtPrefsFont, *txtPrefsFontSize, *txtPrefsFontCurrentSize;
    QLabel* lblCurrentFontsTab;
    QPushButton* btnPrefsFont;
    QCheckBox* chkEnableSounds;
    QComboBox *cmbWindowLevel, *cmbHidingTime;
    QCheckBox *chkIgnoreMouse, *chkWidgetHidden;
    QFrame* fraHiding;
    QSlider* sliOpacity;
    QComboBox* cmbDebug;
    QLineEdit *txtDblClickCommand, *txtOpenFile, *txtDefaultEditor;
    QPushButton *btnOpenFile, *btnDefaultEditor;
    QFrame* fraDefaultEditor;
    QLabel *lblDebug7, *lblDebug9, *lblGitHub;
    QPlainTextEdit* txtAboutText;
    QFrame* fraScrollbarCover;
    QLabel *lblMajorVersion, *lblMinorVersion, *lblRevisionNum, *lblDotDot;
    QPushButton *btnUpdate, *btnFacebook, *btnAboutDebugInfo, *btnDonate;
    QPushButton *btnSave, *btnCancel, *btnHelp;
    QLabel* lblAsterix;
    QCheckBox* chkEnableResizing;
    QTimer positionTimer;
    QTimer themeTimer;
    QMenu* prefsMnuPopmenu;
    QMenu* mnuButton;
    QAction *mnuAbout, *mnuCoffee, *mnuSupport, *mnuLight, *mnuDark, *mnuAuto, *mnuClosePreferences;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;
    void moveEvent(QMoveEvent* event) override;

private:
    friend struct PrefsBuilder;
    void buildControls();
    void nameControls();
    void buildMenu();
    void connectHandlers();
    void watchMouse();
    bool onMouse(QWidget* widget, QEvent* event);
    bool showIconTooltip(QWidget* widget, QHelpEvent* event);
    void fitHeight();
    // Shows the tab as a switch does, without storing it.
    void showTab(PrefsTab& tab);
    // Moves a shown window up until its bottom is on the work area, never
    // above the work area's top.
    void keepInWorkArea();
    void applySavedFont();
    void sampleLockedPosition();
    void noteShown(std::size_t row);
    std::string savedValue(std::size_t row) const;
    void setClientSize(int widthTwips, int heightTwips);
    int outerWidthTwips() const;
    int outerHeightTwips() const;
    void setIconImages(const char* scheme);
    void reloadIconImages();
    void watchPalette();
    void chooseScheme(bool dark);
    void applyFontToControls(const std::string& face, double size, bool italic, std::uint32_t colour);

    void recordDesign();

    std::array<PrefsTab, 8> tabs_;
    int extraWidth_ = 0;  // twips the fitted texts add to the window's width
    std::vector<std::pair<QPointer<QWidget>, QRect>> design_;
    PrefsTab* current_ = nullptr;
    bool shownOnce_ = false;
    bool watchPosition_ = false;
    std::string writtenX_, writtenY_;  // the position the settings file holds
    // Where the client area last rested unmaximised: taken a moment after a move,
    // so a window manager's own move ahead of its maximise is not taken.
    QPoint restingPlace_;
    QTimer restingTimer_;
    void refuseMaximise();

    // What each bound control was last given to show (one per row of the
    // binding table): the setting's text and the control's value then.
    struct Shown {
        QWidget* control = nullptr;
        std::string setting;
        std::string value;
    };
    std::vector<Shown> shown_;
    bool filling_ = false;

    struct Recorded {
        QPointer<QWidget> widget;
        QRect geometry;  // pixels at scale 1
        double fontSize = 0;
    };
    std::vector<Recorded> controlPositions;
    QSize savedScale;
    bool resizing_ = false;
};

// The size number of the tab icon files for a window this wide.
int iconSizeForWidth(int widthTwips);
// The size number of the icon file to draw an icon of `sizeNumber` on a
// screen with this device pixel ratio: the smallest file at least as large
// in device pixels, else the largest.
int iconFileSize(int sizeNumber, double devicePixelRatio);

// Makes the control's font smaller until its text fits the control (a
// scaled layout, where fonts of one size do not scale exactly with it).
void shrinkTextToFit(QWidget* control);

// The font colour setting as a colour number (red in the low byte).
std::uint32_t fontColourSetting();

// The loaded window, or nullptr.
planetPrefs* preferencesWindow();

// Opens the window unless it is already showing.
void makeProgramPreferencesAvailable();
// Loads the window without showing it, once the planet's first frame is on
// the screen (the last start-up step).
void loadPreferencesHidden();
// Unloads the window (reload and shutdown).
void unloadPreferences();
// True only while the window is loaded, shown and in the normal state.
bool preferencesVisible();
// The loaded window's controls follow settings changed elsewhere.
void preferencesFollowSettings();

// Writes the autostart entry from the startup setting: "" when written,
// else what went wrong.
std::string writeAutostartEntry();

}  // namespace orrelis
