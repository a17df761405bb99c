// The preferences window: loading, placement, the binding of every control
// to its setting, Save, the tabs, the option handlers, themes, resizing
// and the font, against the recording doubles.

#include "BuildConfig.h"
#include "core/GlobalState.h"
#include "core/IniFile.h"
#include "core/SettingsKeys.h"
#include "placement/frmTimer.h"
#include "app/modMain.h"
#include "platform/FileUtils.h"
#include "platform/IniStore.h"
#include "prefs/BalloonTip.h"
#include "prefs/PrefsBinding.h"
#include "prefs/modTooltips.h"
#include "prefs/planetPrefs.h"
#include "support/WidgetFixture.h"
#include "widget/cfMain.h"
#include "widget/cwPlanet.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFontDatabase>
#include <QHelpEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPixmap>
#include <QPixmapCache>
#include <QPointer>
#include <QPushButton>
#include <QSlider>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTest>
#include <QToolTip>

#include <algorithm>
#include <functional>

namespace orrelis {
namespace {

// Fixture for the preferences tests: open() starts the widget and shows the window, control()
// finds a named child, fileText() and fileKeys() read the settings file as written to disk, and
// record() reaches the in-memory field behind a settings key.
class PrefsTest : public testing::WidgetFixture {
protected:
    // Starts the widget with these settings and opens the window.
    planetPrefs& open(const std::string& lines = "") {
        // Every opening puts maximiseFormX and maximiseFormY first, with a space after '=' as Save
        // itself writes them, then appends whatever lines the test passes.
        return openPreferences("maximiseFormX= 300\r\nmaximiseFormY= 200\r\n" + lines);
    }
    template <class T>
    T* control(planetPrefs& prefs, const char* name) {
        // A missing child is reported with its name through EXPECT rather than ASSERT, so the test
        // goes on and the caller receives the null pointer.
        T* found = prefs.findChild<T*>(name);
        EXPECT_NE(found, nullptr) << name;
        return found;
    }
    std::string fileText() const {
        QFile file(QString::fromStdString(settingsPath()));
        // Gives an empty string when the file cannot be opened, for example after a test has
        // deleted it.
        return file.open(QIODevice::ReadOnly) ? file.readAll().toStdString() : std::string();
    }
    // The keys of the file in their order.
    std::vector<std::string> fileKeys() const {
        std::vector<std::string> keys;
        // The file's lines end in CRLF; a key is the text before the first '=', and lines without
        // '=' are skipped.
        for (const QString& line : QString::fromStdString(fileText()).split("\r\n"))
            if (line.contains('=')) keys.push_back(line.section('=', 0, 0).toStdString());
        return keys;
    }
    // The record's field for a settings key, found by the key's name.
    static std::string& record(const std::string& key) {
        // Walks the settings-key table and binds the reference through the key's pointer to member
        // into gbl, so a test can read or overwrite the live field. An unknown name records a
        // failure and returns one shared static string, so an assignment still runs but changes no
        // setting.
        for (const SettingKey& k : settingKeys())
            if (key == k.name) return gbl.*k.field;
        ADD_FAILURE() << "no settings key " << key;
        static std::string none;
        return none;
    }
};

// What a control holds, as the setting's text, read the way a user sees it.
std::string heldBy(const QWidget& w) {
    // The casts are tried in this order and the first match decides: a tick box reads as "1" or
    // "0", a list as its current index, a slider as its value, a text box as its text. This is the
    // form of every BindCase's shown and changed values.
    if (auto* box = qobject_cast<const QCheckBox*>(&w)) return box->isChecked() ? "1" : "0";
    if (auto* list = qobject_cast<const QComboBox*>(&w)) return std::to_string(list->currentIndex());
    if (auto* slider = qobject_cast<const QSlider*>(&w)) return std::to_string(slider->value());
    if (auto* text = qobject_cast<const QLineEdit*>(&w)) return text->text().toStdString();
    ADD_FAILURE() << "not a bound kind of control: " << w.objectName().toStdString();
    return {};
}

// Changes a control the way a user would, to hold this setting's text.
void setHeld(QWidget& w, const std::string& value) {
    // The reverse of heldBy: only "1" ticks a box, lists and sliders parse the text with
    // std::stoi, which throws on text that is not a number, and text boxes take it as it is, so ""
    // empties the box. The setters emit the controls' change signals when the value differs, as a
    // user's edit would.
    if (auto* box = qobject_cast<QCheckBox*>(&w)) box->setChecked(value == "1");
    else if (auto* list = qobject_cast<QComboBox*>(&w)) list->setCurrentIndex(std::stoi(value));
    else if (auto* slider = qobject_cast<QSlider*>(&w)) slider->setValue(std::stoi(value));
    else if (auto* text = qobject_cast<QLineEdit*>(&w)) text->setText(QString::fromStdString(value));
    else ADD_FAILURE() << "not a bound kind of control: " << w.objectName().toStdString();
}

// ------------------------------------------------------------ lifecycle

TEST_F(PrefsTest, LoadsHiddenAfterThePlanetsFirstFrameAndOpensOnRequest) {
    // The file is written before start() so the program reads it when it starts; no window may
    // exist until the planet has drawn.
    writeSettings("firstTimeRun=false\r\n");
    start();
    EXPECT_EQ(preferencesWindow(), nullptr) << "loaded before the planet's first frame";
    // Spins the event loop at most 50 times for up to 20 ms each, about a second, and stops as
    // soon as the window exists; the ASSERT below catches a window that never appears.
    for (int i = 0; i < 50 && !preferencesWindow(); ++i) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    planetPrefs* prefs = preferencesWindow();
    ASSERT_NE(prefs, nullptr);
    EXPECT_TRUE(prefs->prefsLoaded);
    EXPECT_FALSE(prefs->isVisible());
    EXPECT_FALSE(preferencesVisible());
    EXPECT_FALSE(prefs->positionTimer.isActive()) << "a hidden window has no place to keep";
    // The interval is already set while the timer is stopped; a later move starts it, as the
    // position-timer test shows.
    EXPECT_EQ(prefs->positionTimer.interval(), 10000);
    // Opening an already loaded window must reuse it: the same pointer comes back, now visible.
    makeProgramPreferencesAvailable();
    EXPECT_EQ(preferencesWindow(), prefs) << "opening loads no second window";
    EXPECT_TRUE(preferencesVisible());
    EXPECT_EQ(prefs->windowTitle(), "Orrelis Preferences");
    // The title bar offers no maximise button; a maximise asked for anyway is covered by the
    // PrefsMaximise cases.
    EXPECT_FALSE(prefs->windowFlags() & Qt::WindowMaximizeButtonHint);
}

TEST_F(PrefsTest, CloseUnloadsAndTheNextOpeningLoadsAfresh) {
    planetPrefs& prefs = open();
    // Marks the window as shown before the move, since a window never shown writes no place.
    prefs.markShown();
    prefs.move(prefs.pos() + QPoint(30, 20));
    const QPoint placed = prefs.pos();
    // Cancel unloads the window and its place is stored in twips, 15 to a pixel: a window at x =
    // 130 px would store 1950.
    control<QPushButton>(prefs, "btnCancel")->click();
    EXPECT_EQ(preferencesWindow(), nullptr);
    EXPECT_FALSE(preferencesVisible());
    EXPECT_EQ(setting("formXPos"), std::to_string(placed.x() * 15));
    EXPECT_EQ(setting("formYPos"), std::to_string(placed.y() * 15));
    // Runs pending deferred deletions so the old window is gone before the next opening, which
    // must then put the new window back at the stored place.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    makeProgramPreferencesAvailable();
    ASSERT_NE(preferencesWindow(), nullptr);
    EXPECT_EQ(preferencesWindow()->pos(), placed);
}

TEST_F(PrefsTest, AnUnloadedWindowLeavesNoStylePicturesCached) {
    // The style keys its cached pictures by the window's own palette, so
    // no later window would use what this one left.
    planetPrefs& prefs = open();
    prefs.markShown();
    // grab() paints the window off screen, giving its style the chance to cache pictures before
    // the unload.
    prefs.grab();
    QPixmap sample(16, 16);
    sample.fill(Qt::red);
    // An entry the test itself puts in the global cache must also be gone after the unload, so the
    // whole QPixmapCache is expected to be cleared, not only the window's own pictures.
    ASSERT_TRUE(QPixmapCache::insert("left by the window", sample));
    control<QPushButton>(prefs, "btnCancel")->click();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_EQ(preferencesWindow(), nullptr);
    QPixmap found;
    EXPECT_FALSE(QPixmapCache::find("left by the window", &found));
}

// Opening a shown window never moves it; it is brought forward and given
// the focus only when the user cannot see all of it.
class PrefsReopen : public PrefsTest, public ::testing::WithParamInterface<bool> {};

TEST_P(PrefsReopen, LeavesAShownWindowInPlaceAndRaisesItOnlyWhenObscured) {
    // true makes the fake window manager report the window as covered; false reports it in full
    // view.
    const bool obscured = GetParam();
    planetPrefs& prefs = open();
    prefs.move(123, 45);
    // Cleared so only the requests made by this second opening are counted.
    fake.windowManager.events.clear();
    fake.windowManager.obscuredAnswer = obscured;
    makeProgramPreferencesAvailable();
    EXPECT_EQ(preferencesWindow(), &prefs) << "opening loads no second window";
    EXPECT_EQ(prefs.pos(), QPoint(123, 45));
    // Searches every recorded window-manager event for a raise aimed at this window; one must
    // exist exactly when the window was reported obscured.
    const bool raised = std::any_of(fake.windowManager.events.begin(), fake.windowManager.events.end(),
                                    [&](const auto& e) { return e.window == &prefs && e.what == "raise"; });
    EXPECT_EQ(raised, obscured);
}

// Runs once with false and once with true, named InFullView and Obscured.
INSTANTIATE_TEST_SUITE_P(Prefs, PrefsReopen, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "Obscured" : "InFullView"; });

// One placement scenario: formXPos and formYPos in twips, where an empty string leaves the key out
// of the file, the widget's left edge in pixels, and the window's expected top-left.
struct PlacementCase {
    const char* name;
    std::string formX, formY;
    int widgetLeft;
    QPoint expected;  // pixels at 15 twips per pixel
};

void PrintTo(const PlacementCase& c, std::ostream* os) { *os << c.name; }

class PrefsPlacement : public PrefsTest, public ::testing::WithParamInterface<PlacementCase> {};

// Worked numbers for the cases below: centred gives ((1920 - 606) / 2, (1080 - 352) / 2) = (657,
// 364); 3000 and 1500 twips give (200, 100); negative values clamp to (0, 0); a widget at 700
// whose 702-px window ends at 1402 leaves no room for 606 px more, so the window goes to 700 - 606
// - 13 = 81.
TEST_P(PrefsPlacement, PlacesTheWindow) {
    const PlacementCase& c = GetParam();
    std::string lines;
    if (!c.formX.empty()) lines += "formXPos=" + c.formX + "\r\n";
    if (!c.formY.empty()) lines += "formYPos=" + c.formY + "\r\n";
    // gaugeSize=120 gives the zoom that the widget-side cases' widths assume.
    writeSettings("firstTimeRun=false\r\ngaugeSize=120\r\n" + lines);
    start();
    // The widget is moved after start() and before the window opens, so placement must use the
    // widget's current left edge; y is 100 in every case.
    fMain().planetForm->Move(c.widgetLeft, 100);
    makeProgramPreferencesAvailable();
    EXPECT_EQ(preferencesWindow()->pos(), c.expected);
}

// Screen 1920 x 1080; the window is 606 x 352 before a frame is known.
INSTANTIATE_TEST_SUITE_P(Prefs, PrefsPlacement,
    ::testing::Values(
        PlacementCase{"CentredWithoutAStoredPosition", "", "", 100, {657, 364}},
        PlacementCase{"StoredPositionInTwips", "3000", "1500", 100, {200, 100}},
        PlacementCase{"NegativeIsClampedOnOpening", "-3000", "-15", 100, {0, 0}},
        // The widget's window is 702 wide (the planet at zoom 1.2): at 700
        // its right edge plus the window would leave the screen, so the
        // window goes to its left.
        PlacementCase{"BesideAWidgetNearTheRightEdge", "0", "1500", 700, {700 - 606 - 13, 100}},
        PlacementCase{"BesideButClampedAtTheLeftEdge", "0", "1500", 600, {0, 100}},
        PlacementCase{"WhereStoredWhenTheWidgetLeavesRoom", "0", "1500", 500, {0, 100}},
        PlacementCase{"LeftEdgeWhenThereIsRoom", "0", "1500", 0, {0, 100}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PrefsTest, PositionTimerWritesOnlyAShownWindowsChangedPlace) {
    // 1500 twips on each axis, 100 px once the window is shown.
    writeSettings("firstTimeRun=false\r\nformXPos=1500\r\nformYPos=1500\r\n");
    start();
    for (int i = 0; i < 50 && !preferencesWindow(); ++i) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    ASSERT_NE(preferencesWindow(), nullptr);
    // Waits for the load as the first lifecycle test does; the window exists but has never been
    // shown.
    planetPrefs& prefs = *preferencesWindow();  // loaded, never shown
    // Another copy of the keys, as an editor might leave them: a write of
    // the window's place would replace them, so they show any write at all.
    const auto edit = [&](const char* x, const char* y) {
        ini::writeValue(settingsPath(), "Software\\Orrelis", "formXPos", x);
        ini::writeValue(settingsPath(), "Software\\Orrelis", "formYPos", y);
    };
    // The markers 11 and 22 differ from any place the window writes here (1500, 2250, 1800), so
    // finding them afterwards proves that no write happened.
    const auto otherwiseEdited = [&] { edit("11", "22"); };
    otherwiseEdited();
    prefs.move(150, 120);
    // The timer's slot is called directly instead of waiting out its interval.
    prefs.positionTimer_Timer();
    EXPECT_EQ(setting("formXPos"), "11") << "a window never shown wrote its place";
    edit("1500", "1500");
    // The file is set back first so the shown window lands at 1500 / 15 = 100 px on both axes.
    makeProgramPreferencesAvailable();  // shown where the file says
    ASSERT_EQ(prefs.pos(), QPoint(100, 100));
    otherwiseEdited();
    // The window has not moved since it was shown, so this tick must leave the markers in place.
    prefs.positionTimer_Timer();
    EXPECT_EQ(setting("formXPos"), "11") << "an unchanged place was written";
    EXPECT_EQ(setting("formYPos"), "22");
    prefs.move(150, 120);
    EXPECT_TRUE(prefs.positionTimer.isActive()) << "a move starts the position timer";
    // Single-shot, so after one tick the timer stays stopped until the next move.
    EXPECT_TRUE(prefs.positionTimer.isSingleShot()) << "an unmoved window must not wake the program";
    prefs.positionTimer_Timer();
    // 150 px x 15 = 2250 and 120 px x 15 = 1800 twips.
    EXPECT_EQ(setting("formXPos"), "2250");
    EXPECT_EQ(setting("formYPos"), "1800");
    otherwiseEdited();
    // A second tick with no move in between must not repeat the write, and the markers would show
    // it.
    prefs.positionTimer_Timer();
    EXPECT_EQ(setting("formXPos"), "11") << "the place just written was written again";
}

TEST_F(PrefsTest, AMinimisedWindowKeepsTheLastPlaceItHadAsAWindow) {
    // Starts at (100, 100) px; moves made while minimised must never reach the file, neither on a
    // tick nor on unloading.
    planetPrefs& prefs = open("formXPos=1500\r\nformYPos=1500\r\n");
    prefs.setWindowState(Qt::WindowMinimized);
    prefs.move(150, 120);
    prefs.positionTimer_Timer();
    EXPECT_EQ(setting("formXPos"), "1500");
    // Form_Unload is called directly and writes the place on closing, which must still be the last
    // place the window had as a normal window.
    prefs.Form_Unload();
    EXPECT_EQ(setting("formXPos"), "1500") << "written on closing";
}

// A window manager that maximises a window of fixed size moves it to the
// work area's corner first, then marks it maximised.
class PrefsMaximise : public PrefsTest, public ::testing::WithParamInterface<bool> {};

TEST_P(PrefsMaximise, OnlyAResizableWindowStaysMaximised) {
    // true ticks corner resizing first so the window may change size; false leaves it at its fixed
    // size.
    const bool resizable = GetParam();
    planetPrefs& prefs = open("formXPos=1500\r\nformYPos=1500\r\n");
    if (resizable) prefs.chkEnableResizing->click();
    const QSize size = prefs.size();
    prefs.move(150, 120);
    QTest::qWait(400);  // the user lets it rest there
    prefs.move(0, 0);
    prefs.setWindowState(Qt::WindowMaximized);
    // Gives the window 100 ms to react to the new state.
    QTest::qWait(100);
    EXPECT_EQ(prefs.isMaximized(), resizable);
    if (resizable) return;
    // A fixed-size window must leave the maximised state and go back to where it rested before the
    // jump to (0, 0), at its old size.
    EXPECT_EQ(prefs.pos(), QPoint(150, 120)) << "not back where it rested";
    EXPECT_EQ(prefs.size(), size);
}

INSTANTIATE_TEST_SUITE_P(Resizing, PrefsMaximise, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "CornerResizing" : "FixedSize"; });

TEST_F(PrefsTest, HelpOpensTheHelpOrSaysItIsMissing) {
    planetPrefs& prefs = open();
    // A program folder inside the test's app-data directory, reported through fake.process.folder
    // as the folder the program runs from.
    const QString folder = appData.path() + "/program";
    QDir().mkpath(folder + "/help");
    // An empty file is enough for the help file to count as present.
    QFile chm(folder + "/help/Help.chm");
    ASSERT_TRUE(chm.open(QIODevice::WriteOnly));
    chm.close();
    fake.process.folder = folder.toStdString();
    prefs.btnHelp_Click();
    ASSERT_FALSE(fake.shell.calls.empty());
    // The shell is asked to open the help file's full path, and no message box appears.
    EXPECT_EQ(fake.shell.calls.back().target, folder.toStdString() + "/help/Help.chm");
    EXPECT_TRUE(fake.messageBox.calls.empty());
    // With the file removed, Help shows the missing-file message instead, compared character for
    // character.
    chm.remove();
    prefs.btnHelp_Click();
    ASSERT_FALSE(fake.messageBox.calls.empty());
    EXPECT_EQ(fake.messageBox.calls.back().text,
              "%Err-I-ErrorNumber 11 - The help file - planet Help.html - is missing from the help folder.");
}

// ------------------------------------------------------ binding and Save

struct BindCase {
    // The object name looked up with findChild.
    const char* control;
    const char* key;      // the settings key the control edits
    const char* stored;   // what the file holds at the start
    const char* shown;    // what the control then holds, as the setting's text
    const char* changed;  // a new value for the control; Save writes it
};

// Prints the control, the key and the values, so a failing parameter shows what was tried.
void PrintTo(const BindCase& c, std::ostream* os) {
    *os << c.control << " (" << c.key << "=" << c.stored << " shown as \"" << c.shown << "\", changed to \""
        << c.changed << "\")";
}

class PrefsBind : public PrefsTest, public ::testing::WithParamInterface<BindCase> {};

// One row per bound control; each control shows exactly what the file stored. The changes flip
// boxes and list indexes, pick another number or path, and in two rows empty a text box so that
// Save must also write an empty value. txtLandscapeVoffset edits the key landscapeYoffset.
const BindCase kBindCases[] = {
    BindCase{"chkGaugeFunctions", "gaugeFunctions", "0", "0", "1"},
    BindCase{"chkGenStartup", "startup", "0", "0", "1"},
    BindCase{"sliGaugeSize", "gaugeSize", "40", "40", "150"},
    BindCase{"cmbScrollWheelDirection", "scrollWheelDirection", "0", "0", "1"},
    BindCase{"chkEnableTooltips", "enableTooltips", "0", "0", "1"},
    BindCase{"chkEnableBalloonTooltips", "enableBalloonTooltips", "1", "1", "0"},
    BindCase{"chkShowTaskbar", "showTaskbar", "1", "1", "0"},
    BindCase{"chkEnableSounds", "enableSounds", "0", "0", "1"},
    BindCase{"cmbDebug", "debug", "1", "1", "0"},
    BindCase{"txtDblClickCommand", "dblClickCommand", "ls -l", "ls -l", "true"},
    BindCase{"txtOpenFile", "openFile", "/tmp/a b.txt", "/tmp/a b.txt", "/tmp/c"},
    BindCase{"txtDefaultEditor", "defaultEditor", "/src/x.pro", "/src/x.pro", ""},
    BindCase{"txtPrefsFont", "prefsFont", "DejaVu Sans", "DejaVu Sans", "DejaVu Serif"},
    BindCase{"txtPrefsFontSize", "prefsFontSize", "9", "9", "10"},
    BindCase{"cmbAspectHidden", "aspectHidden", "1", "1", "0"},
    BindCase{"cmbWidgetPosition", "widgetPosition", "1", "1", "0"},
    BindCase{"cmbWidgetLandscape", "widgetLandscape", "1", "1", "0"},
    BindCase{"cmbWidgetPortrait", "widgetPortrait", "1", "1", "0"},
    BindCase{"txtLandscapeHoffset", "landscapeHoffset", "120", "120", "130"},
    BindCase{"txtLandscapeVoffset", "landscapeYoffset", "40", "40", "50"},
    BindCase{"txtPortraitHoffset", "portraitHoffset", "7", "7", ""},
    BindCase{"txtPortraitYoffset", "portraitYoffset", "8", "8", "9"},
    BindCase{"cmbWindowLevel", "windowLevel", "2", "2", "0"},
    BindCase{"chkIgnoreMouse", "ignoreMouse", "1", "1", "0"},
    BindCase{"chkPreventDragging", "preventDragging", "0", "0", "1"},
    BindCase{"sliOpacity", "opacity", "60", "60", "90"},
    BindCase{"chkWidgetHidden", "widgetHidden", "0", "0", "1"},
    BindCase{"cmbHidingTime", "hidingTime", "3", "3", "5"},
};

TEST_P(PrefsBind, FillsTheControlAndSaveWritesWhatItHolds) {
    const BindCase& c = GetParam();
    // Only this row's key is added to the settings open() writes.
    planetPrefs& prefs = open(std::string(c.key) + "=" + c.stored + "\r\n");
    QWidget* widget = control<QWidget>(prefs, c.control);
    EXPECT_EQ(heldBy(*widget), c.shown);
    setHeld(*widget, c.changed);
    // Some handlers copy their control into the record at once: Save must
    // still take the value from the control, not from the record. A handler
    // that also writes its setting at once has told the window so, and the
    // record set back after that would be the widget undoing it, which the
    // window follows.
    if (setting(c.key) != c.changed) record(c.key) = c.stored;
    prefs.btnSave_Click();
    // Save must update both the file and the in-memory record.
    EXPECT_EQ(setting(c.key), c.changed);
    EXPECT_EQ(record(c.key), c.changed);
    // A Save leaves the Save button disabled until the next change.
    EXPECT_FALSE(control<QPushButton>(prefs, "btnSave")->isEnabled());
}

// Each row becomes its own test, named after its control.
INSTANTIATE_TEST_SUITE_P(Prefs, PrefsBind, ::testing::ValuesIn(kBindCases),
                         [](const auto& info) { return std::string(info.param.control); });

// Needs no fixture, since it only reads the binding table. Rows without a control are skipped;
// each other row must have a BindCase, so a new binding without a case fails here.
TEST(PrefsBindTable, EveryBoundControlHasItsCase) {
    for (const Binding& row : prefsBindings()) {
        if (!row.control) continue;
        const auto has = [&](const BindCase& c) { return std::string(c.control) == row.control; };
        EXPECT_TRUE(std::any_of(std::begin(kBindCases), std::end(kBindCases), has)) << row.control;
    }
}

TEST_F(PrefsTest, ValuesAControlCannotTakeShowTheDefaultAndTheFillGoesOn) {
    // Each value is out of range for its control: 9 is past the six hiding times, 7 past the three
    // window levels, 5 is neither 0 nor 1, and -1 is below the first direction. opacity=60 comes
    // after them to show the fill does not stop at the first bad value.
    planetPrefs& prefs = open("hidingTime=9\r\nwindowLevel=7\r\nshowTaskbar=5\r\nscrollWheelDirection=-1\r\nopacity=60\r\n");
    // No message box: bad values are replaced without a word to the user.
    EXPECT_TRUE(fake.messageBox.calls.empty());
    // Each control shows its default instead: index 0 for the hiding time, index 1 (Normal) for
    // the window level, unticked for the taskbar, index 1 (down) for the wheel.
    EXPECT_EQ(control<QComboBox>(prefs, "cmbHidingTime")->currentText(), "1 minute");
    EXPECT_EQ(control<QComboBox>(prefs, "cmbWindowLevel")->currentText(), "Normal");
    EXPECT_FALSE(control<QCheckBox>(prefs, "chkShowTaskbar")->isChecked());
    EXPECT_EQ(control<QComboBox>(prefs, "cmbScrollWheelDirection")->currentText(), "down");
    EXPECT_EQ(control<QSlider>(prefs, "sliOpacity")->value(), 60) << "a control after them was not filled";
    // Save then writes those defaults, not the bad values from the file.
    prefs.btnSave_Click();
    EXPECT_EQ(setting("hidingTime"), "0");
    EXPECT_EQ(setting("windowLevel"), "1");
    EXPECT_EQ(setting("showTaskbar"), "0");
    EXPECT_EQ(setting("scrollWheelDirection"), "1");
}

TEST_F(PrefsTest, TheListsHoldTheirItemsInOrder) {
    planetPrefs& prefs = open();
    // The item texts in the order shown; a list's stored setting is the index of its item, so the
    // order is part of what each stored value means.
    const std::vector<std::pair<const char*, QStringList>> lists = {
        {"cmbScrollWheelDirection", {"up", "down"}},
        {"cmbAspectHidden", {"none", "portrait", "landscape"}},
        {"cmbWidgetPosition", {"disabled", "enabled"}},
        {"cmbWidgetLandscape", {"disabled", "enabled"}},
        {"cmbWidgetPortrait", {"disabled", "enabled"}},
        {"cmbDebug", {"Debug OFF", "Debug ON"}},
        {"cmbWindowLevel", {"Keep below all other windows", "Normal", "Keep on top of other windows"}},
        {"cmbHidingTime", {"1 minute", "5 minutes", "10 minutes", "20 minutes", "30 minutes", "I hour"}}};
    // Compares every item of each list, so a missing, extra or moved item fails with the list's
    // name.
    for (const auto& [name, items] : lists) {
        QComboBox* list = control<QComboBox>(prefs, name);
        QStringList got;
        for (int i = 0; i < list->count(); ++i) got << list->itemText(i);
        EXPECT_EQ(got, items) << name;
    }
}

TEST_F(PrefsTest, SaveWritesItsKeysInOrderAndRecreatesAMissingFile) {
    planetPrefs& prefs = open();
    // The settings file is deleted while the window is open; Save must create it again.
    QFile::remove(QString::fromStdString(settingsPath()));
    // The widget moves after its place was recorded, so Save must take the place at the time of
    // saving: 640 and 480 end up in maximiseFormX and maximiseFormY.
    fMain().planetForm->Move(640, 480);  // moved since the record was written
    prefs.btnSave_Click();
    // The exact key order of the fresh file; keys Save does not write, such as formXPos, formYPos
    // or skinTheme, must not appear.
    const std::vector<std::string> expected = {
        "enableTooltips", "enableBalloonTooltips", "showTaskbar", "gaugeSize", "scrollWheelDirection",
        "gaugeFunctions", "planetSelection", "aspectHidden", "widgetPosition", "widgetLandscape",
        "widgetPortrait", "prefsFont", "prefsFontSize", "prefsFontItalics", "prefsFontColour", "windowLevel",
        "preventDragging", "opacity", "widgetHidden", "hidingTime", "ignoreMouse", "startup", "enableSounds",
        "lastSelectedTab", "debug", "dblClickCommand", "openFile", "defaultEditor", "maximiseFormX",
        "maximiseFormY", "landscapeHoffset", "landscapeYoffset", "portraitHoffset", "portraitYoffset"};
    EXPECT_EQ(fileKeys(), expected);
    EXPECT_NE(fileText().find("maximiseFormX= 640\r\nmaximiseFormY= 480\r\n"), std::string::npos);
    // Keys the test never set are written from the record: gaugeSize 25 and windowLevel 1.
    EXPECT_EQ(setting("gaugeSize"), "25");
    EXPECT_EQ(setting("windowLevel"), "1");
}

TEST_F(PrefsTest, SaveWritesTheAutostartEntryForThisProgram) {
    // The box is changed before Save, so the entry must follow the box,
    // not the value the record held.
    for (const auto& [ticked, data] : {std::pair{true, "/opt/orrelis/bin/orrelis"}, std::pair{false, ""}}) {
        // Each round stores the opposite of what the box is then set to, so the autostart entry
        // can only match if it follows the box.
        planetPrefs& prefs = open(std::string("startup=") + (ticked ? "0" : "1") + "\r\n");
        control<QCheckBox>(prefs, "chkGenStartup")->setChecked(ticked);
        prefs.btnSave_Click();
        // A ticked box writes the program's path under OrrelisWidget and an unticked one an empty
        // value; at() throws if the entry was never written.
        EXPECT_EQ(fake.autostart.values.at("OrrelisWidget"), data) << (ticked ? "ticked" : "unticked");
        // TearDown is called inside the loop so each round is finished before the next open().
        TearDown();
    }
}

TEST_F(PrefsTest, AfterLoadingSaveIsEnabledAndAChangeEnablesItAgain) {
    planetPrefs& prefs = open();
    QPushButton* save = control<QPushButton>(prefs, "btnSave");
    EXPECT_TRUE(save->isEnabled()) << "the fill's handlers enable Save";
    prefs.btnSave_Click();
    EXPECT_FALSE(save->isEnabled());
    // Any user edit, here setText on a bound text box, must enable Save again.
    control<QLineEdit>(prefs, "txtOpenFile")->setText("/x");
    EXPECT_TRUE(save->isEnabled());
}

// ------------------------------------------------------------------ tabs

struct TabCase {
    // The tab's name as stored in lastSelectedTab.
    const char* name;
    const char* frame;
    int clientHeight;  // pixels at 15 twips per pixel: (1860 + frame height) / 15
};

void PrintTo(const TabCase& c, std::ostream* os) { *os << c.name; }

class PrefsTabSwitch : public PrefsTest, public ::testing::WithParamInterface<TabCase> {};

TEST_P(PrefsTabSwitch, ComesBackShowsOneFrameBordersItsButtonFitsTheHeightAndStoresTheTab) {
    const TabCase& c = GetParam();
    // The stored name opens that tab directly.
    planetPrefs& prefs = open(std::string("lastSelectedTab=") + c.name + "\r\n");
    ASSERT_EQ(prefs.currentTab(), prefs.tabNamed(c.name)) << "the last tab did not come back";
    // For every tab, only the chosen one shows its frame and only its button has a border.
    for (PrefsTab& tab : prefs.tabs()) {
        const bool chosen = std::string(tab.name) == c.name;
        EXPECT_EQ(tab.frame->isVisibleTo(&prefs), chosen) << tab.name;
        EXPECT_EQ(tab.button->frameShape() != QFrame::NoFrame, chosen) << tab.name;
    }
    // The frame found by object name is the same object the tab table holds.
    EXPECT_EQ(prefs.findChild<QWidget*>(c.frame), prefs.tabNamed(c.name)->frame);
    // The width is 606 px whatever the tab; only the height follows the frame.
    EXPECT_EQ(prefs.width(), 606);
    EXPECT_EQ(prefs.height(), c.clientHeight);
    // The stored tab name is still in the file after opening.
    EXPECT_EQ(setting("lastSelectedTab"), c.name);
    // The corner-resizing box shows only on About; the asterisk note shows on every other tab.
    const bool about = std::string(c.name) == "about";
    EXPECT_EQ(control<QWidget>(prefs, "chkEnableResizing")->isVisibleTo(&prefs), about);
    EXPECT_EQ(control<QWidget>(prefs, "lblAsterix")->isVisibleTo(&prefs), !about);
    // Another tab hides this one's frame and takes its button's border.
    prefs.picButtonMouseUpEvent(*prefs.tabNamed(std::string(c.name) == "general" ? "about" : "general"));
    // The tab left behind has its frame hidden and its button's border removed.
    EXPECT_FALSE(prefs.tabNamed(c.name)->frame->isVisibleTo(&prefs));
    EXPECT_EQ(prefs.tabNamed(c.name)->button->frameShape(), QFrame::NoFrame);
}

// Worked for general: 352 px x 15 = 5280 twips, less the 1860 the window adds, leaves a 3420-twip
// frame; About's 696 px means an 8580-twip frame.
INSTANTIATE_TEST_SUITE_P(Prefs, PrefsTabSwitch,
    ::testing::Values(TabCase{"general", "fraGeneral", 352}, TabCase{"config", "fraConfig", 447},
                      TabCase{"fonts", "fraFonts", 365}, TabCase{"sounds", "fraSounds", 255},
                      TabCase{"position", "fraPosition", 620}, TabCase{"development", "fraDevelopment", 568},
                      TabCase{"window", "fraWindow", 544}, TabCase{"about", "fraAbout", 696}),
    [](const auto& info) { return std::string(info.param.name); });

struct LastTabCase {
    const char* name;
    // stored is the lastSelectedTab text in the file; shown is the tab that must open.
    const char* stored;
    const char* shown;
    int clientHeight;
};

void PrintTo(const LastTabCase& c, std::ostream* os) { *os << c.name; }

class PrefsLastTab : public PrefsTest, public ::testing::WithParamInterface<LastTabCase> {};

TEST_P(PrefsLastTab, ComesBackOrGeneralShowsFittedAndTheValueIsKept) {
    const LastTabCase& c = GetParam();
    planetPrefs& prefs = open(std::string("lastSelectedTab=") + c.stored + "\r\n");
    // Tab names match with case: "Sounds" and "General" are not found and fall back to general, as
    // an unknown name does.
    EXPECT_EQ(prefs.currentTab()->name, std::string(c.shown));
    EXPECT_TRUE(prefs.tabNamed(c.shown)->frame->isVisibleTo(&prefs));
    EXPECT_EQ(prefs.height(), c.clientHeight);
    const QWidget* help = control<QWidget>(prefs, "btnHelp");
    // Help must sit below the open frame's bottom edge, so the fitted height leaves room for the
    // buttons.
    EXPECT_GT(help->y(), prefs.tabNamed(c.shown)->frame->geometry().bottom()) << "Help lies over the tab";
    // The unmatched value stays in the file; falling back does not overwrite it.
    EXPECT_EQ(setting("lastSelectedTab"), c.stored);
}

INSTANTIATE_TEST_SUITE_P(Prefs, PrefsLastTab,
    ::testing::Values(LastTabCase{"Sounds", "sounds", "sounds", 255},
                      LastTabCase{"CapitalLetter", "Sounds", "general", 352},
                      LastTabCase{"CapitalGeneral", "General", "general", 352},
                      LastTabCase{"NoSuchTab", "abc", "general", 352}),
    [](const auto& info) { return std::string(info.param.name); });

// A press anywhere on a tab's button frame shows the pressed picture; the
// release always brings the normal one back and switches only over the frame.
struct IconCase {
    const char* name;
    Qt::MouseButton button;
    // Where the press happens, in the button frame's coordinates.
    QPoint (*press)(const PrefsTab&);
    QPoint (*release)(const PrefsTab&);  // in the button frame's coordinates
    // Whether the release must switch to the fonts tab.
    bool switches;
};

void PrintTo(const IconCase& c, std::ostream* os) { *os << c.name; }

// The centre of the icon, in the button frame's coordinates.
QPoint atIcon(const PrefsTab& tab) { return tab.icon->geometry().center(); }
QPoint atCaption(const PrefsTab& tab) { return tab.label->geometry().center(); }
// A point on the frame's own margin, outside both icon and caption.
QPoint atMargin(const PrefsTab&) { return {2, 2}; }
// 30 px right of the frame's right edge, outside the frame.
QPoint offTheFrame(const PrefsTab& tab) { return {tab.button->width() + 30, 10}; }

class PrefsIconPress : public PrefsTest, public ::testing::WithParamInterface<IconCase> {};

TEST_P(PrefsIconPress, ShowsThePressedPictureAndSwitchesOnlyOverTheFrame) {
    const IconCase& c = GetParam();
    planetPrefs& prefs = open();
    // Fonts is pressed while general is current, so a switch shows as the current tab changing.
    PrefsTab& fonts = *prefs.tabNamed("fonts");
    // Right and left presses alike must swap the icon for the pressed picture.
    QTest::mousePress(fonts.button, c.button, {}, c.press(fonts));
    EXPECT_TRUE(fonts.pressed->isVisibleTo(&prefs));
    EXPECT_FALSE(fonts.icon->isVisibleTo(&prefs));
    QTest::mouseRelease(fonts.button, c.button, {}, c.release(fonts));
    EXPECT_FALSE(fonts.pressed->isVisibleTo(&prefs));
    EXPECT_TRUE(fonts.icon->isVisibleTo(&prefs));
    // Only a release over the frame switches, and the switch is written to the file.
    EXPECT_EQ(prefs.currentTab()->name, std::string(c.switches ? "fonts" : "general"));
    EXPECT_EQ(setting("lastSelectedTab"), c.switches ? "fonts" : "general");
    // Switching to About afterwards must leave no tab, fonts included, showing its pressed
    // picture.
    prefs.picButtonMouseUpEvent(*prefs.tabNamed("about"));
    for (const PrefsTab& tab : prefs.tabs()) EXPECT_FALSE(tab.pressed->isVisibleTo(&prefs)) << tab.name;
}

// Only ReleasedOffTheFrame stays on general; releasing on the caption after pressing the icon
// still counts as over the frame.
INSTANTIATE_TEST_SUITE_P(Prefs, PrefsIconPress,
    ::testing::Values(IconCase{"IconRightButton", Qt::RightButton, atIcon, atIcon, true},
                      IconCase{"IconLeftButton", Qt::LeftButton, atIcon, atIcon, true},
                      IconCase{"Caption", Qt::LeftButton, atCaption, atCaption, true},
                      IconCase{"FrameMargin", Qt::LeftButton, atMargin, atMargin, true},
                      IconCase{"ReleasedOffTheIconOnTheFrame", Qt::LeftButton, atIcon, atCaption, true},
                      IconCase{"ReleasedOffTheFrame", Qt::LeftButton, atIcon, offTheFrame, false}),
    [](const auto& info) { return std::string(info.param.name); });

// Hovering a tab's icon shows the icon's own tooltip.
class PrefsIconTooltip : public PrefsTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(PrefsIconTooltip, HoveringTheIconShowsItsTooltip) {
    // enableTooltips=1 so tooltips are allowed at all.
    planetPrefs& prefs = open("enableTooltips=1\r\n");
    const PrefsTab& tab = *prefs.tabNamed(GetParam());
    const QString expected = tab.icon->toolTip();
    ASSERT_FALSE(expected.isEmpty());
    // A tooltip help event at the icon's centre, with the matching global point, sent to the
    // button frame rather than to the icon.
    QHelpEvent help(QEvent::ToolTip, atIcon(tab), tab.button->mapToGlobal(atIcon(tab)));
    QApplication::sendEvent(tab.button, &help);
    // The text shown must be the icon's own tooltip.
    EXPECT_EQ(QToolTip::text(), expected);
    // Hidden so the tooltip does not carry into the next case.
    QToolTip::hideText();
}

INSTANTIATE_TEST_SUITE_P(Prefs, PrefsIconTooltip, ::testing::Values("fonts", "window"),
                         [](const auto& info) { return std::string(info.param); });

TEST_F(PrefsTest, ASwitchKeepsTheWindowOnTheWorkArea) {
    // 696 px of About below a window placed at 300 on a 900-px work area.
    fake.screen.available = QRect(0, 30, 1920, 900);
    planetPrefs& prefs = open("formXPos=1500\r\nformYPos=4500\r\n");
    // 4500 twips / 15 = 300 px.
    ASSERT_EQ(prefs.frameGeometry().top(), 300);
    prefs.picButtonMouseUpEvent(*prefs.tabNamed("about"));
    // 300 + 696 would pass 929, so the switch lifts the window until its bottom is on 929; x stays
    // at 1500 / 15 = 100.
    EXPECT_EQ(prefs.frameGeometry().bottom(), 929);
    EXPECT_EQ(prefs.pos().x(), 100);
    // Too tall for the work area: its top stays on the work area's top.
    fake.screen.available = QRect(0, 30, 1920, 500);
    // Switching away and back fits About against the 500-px area; 696 px cannot fit, so the top is
    // pinned at 30 instead of the bottom.
    prefs.picButtonMouseUpEvent(*prefs.tabNamed("general"));
    prefs.picButtonMouseUpEvent(*prefs.tabNamed("about"));
    EXPECT_EQ(prefs.frameGeometry().top(), 30);
}

TEST_F(PrefsTest, TheTabKeyGoesDownThePositionColumns) {
    planetPrefs& prefs = open();
    // Down the landscape column, then down the portrait column.
    const std::vector<std::string> order = {"cmbWidgetLandscape", "txtLandscapeHoffset", "txtLandscapeVoffset",
                                            "cmbWidgetPortrait",  "txtPortraitHoffset",  "txtPortraitYoffset"};
    std::vector<std::string> seen;
    QWidget* w = control<QWidget>(prefs, order.front().c_str());
    // Follows the focus chain from the first box, noting only the six position controls; the
    // 200-step cap ends the loop if some never come, and the EXPECT then reports them.
    for (int i = 0; i < 200 && seen.size() < order.size(); ++i, w = w->nextInFocusChain())
        if (std::find(order.begin(), order.end(), w->objectName().toStdString()) != order.end())
            seen.push_back(w->objectName().toStdString());
    EXPECT_EQ(seen, order);
}

// A right click opens the window's menu on the inner frames, never on the
// Position tab's outer frame.
struct MenuCase {
    const char* name;
    const char* tab;
    // Press on the tab's inner frame instead of its outer frame.
    bool inner;
    // Whether the pop-up menu must show.
    bool menu;
};

void PrintTo(const MenuCase& c, std::ostream* os) { *os << c.name; }

class PrefsRightClick : public PrefsTest, public ::testing::WithParamInterface<MenuCase> {};

TEST_P(PrefsRightClick, OpensTheMenuOnlyWhereItBelongs) {
    const MenuCase& c = GetParam();
    planetPrefs& prefs = open(std::string("lastSelectedTab=") + c.tab + "\r\n");
    const PrefsTab& tab = *prefs.tabNamed(c.tab);
    QWidget* target = c.inner ? static_cast<QWidget*>(tab.inner) : tab.frame;
    // The outer frame is pressed at x = 2, half way down, on its border beside the inner frame.
    QTest::mousePress(target, Qt::RightButton, {}, c.inner ? QPoint(2, 2) : QPoint(2, tab.frame->height() / 2));
    EXPECT_EQ(prefs.prefsMnuPopmenu->isVisible(), c.menu);
    // Hidden so the menu does not stay open into the next case.
    prefs.prefsMnuPopmenu->hide();
}

// The general tab's outer border does open the menu; only the position tab's outer border does
// not.
INSTANTIATE_TEST_SUITE_P(Prefs, PrefsRightClick,
    ::testing::Values(MenuCase{"PositionOuterBorder", "position", false, false},
                      MenuCase{"PositionInner", "position", true, true},
                      MenuCase{"GeneralOuterBorder", "general", false, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PrefsTest, TabButtonsLieWhereTheTableSaysAndKeysSwitchTabs) {
    planetPrefs& prefs = open();
    // Expected geometries in the window's coordinates: every button is 76 px high at y = 0;
    // Development is 71 wide, Window and About 65, the rest 62.
    const std::vector<std::pair<const char*, QRect>> buttons = {
        {"fraGeneralButton", {16, 0, 62, 76}},  {"fraConfigButton", {81, 0, 62, 76}},
        {"fraFontsButton", {152, 0, 62, 76}},   {"fraSoundsButton", {221, 0, 62, 76}},
        {"fraPositionButton", {294, 0, 62, 76}}, {"fraDevelopmentButton", {366, 0, 71, 76}},
        {"fraWindowButton", {441, 0, 65, 76}},  {"fraAboutButton", {513, 0, 65, 76}}};
    for (const auto& [name, rect] : buttons) EXPECT_EQ(control<QWidget>(prefs, name)->geometry(), rect) << name;
    // From general, +1 goes to config; -2 from config wraps past general to the last tab, about,
    // and that switch is written to lastSelectedTab.
    prefs.switchTabBy(1);
    EXPECT_EQ(prefs.currentTab()->name, std::string("config"));
    prefs.switchTabBy(-2);
    EXPECT_EQ(prefs.currentTab()->name, std::string("about"));
    EXPECT_EQ(setting("lastSelectedTab"), "about");
}

// One area, one balloon: the innermost frame under the mouse decides, and
// moves inside it keep the balloon it has.
struct BalloonAreaCase {
    const char* name;
    const char* tab;
    bool inner;
    // Extra settings lines, mostly which kinds of tooltip are on.
    const char* settings;
    const char* balloonFor;  // the area the balloon serves; "" none
};

void PrintTo(const BalloonAreaCase& c, std::ostream* os) { *os << c.name; }

class PrefsBalloonArea : public PrefsTest, public ::testing::WithParamInterface<BalloonAreaCase> {};

TEST_P(PrefsBalloonArea, TheInnermostFrameHasTheOneBalloon) {
    const BalloonAreaCase& c = GetParam();
    planetPrefs& prefs = open(std::string("lastSelectedTab=") + c.tab + "\r\n" + c.settings);
    prefs.move(0, 0);  // on the test screen, where the mouse can reach it
    const PrefsTab& tab = *prefs.tabNamed(c.tab);
    QWidget* area = c.inner ? static_cast<QWidget*>(tab.inner) : tab.frame;
    const QPoint at = c.inner ? QPoint(3, 3) : QPoint(2, tab.frame->height() / 2);
    // The mouse moves onto the area; a balloon for it must exist, or none where the case expects
    // "".
    QTest::mouseMove(area, at);
    QPointer<BalloonTip> tip = currentToolTip();
    // A null tip compares as an empty name.
    EXPECT_EQ(tip ? tip->target()->objectName().toStdString() : "", c.balloonFor);
    QTest::mouseMove(area, at + QPoint(1, 0));
    // A move one pixel further inside the same area must keep the very same balloon object; the
    // QPointer turns null if that balloon was deleted.
    EXPECT_EQ(currentToolTip(), tip.data()) << "a 1-px move replaced the balloon";
    // Destroys the balloon so it does not reach the next case.
    DestroyToolTip();
}

// With balloons off, the position tab's inner frame shows nothing, yet its outer border still gets
// a balloon for fraPosition when plain tooltips are on; with balloons on, the inner frame gets its
// own.
INSTANTIATE_TEST_SUITE_P(Prefs, PrefsBalloonArea,
    ::testing::Values(
        BalloonAreaCase{"GeneralInnerOn", "general", true, "enableBalloonTooltips=1\r\n", "fraGeneralInner"},
        BalloonAreaCase{"GeneralInnerOff", "general", true, "enableBalloonTooltips=0\r\n", ""},
        BalloonAreaCase{"PositionInnerBalloonsOff", "position", true,
                        "enableTooltips=1\r\nenableBalloonTooltips=0\r\n", ""},
        BalloonAreaCase{"PositionInnerBalloonsOn", "position", true,
                        "enableTooltips=0\r\nenableBalloonTooltips=1\r\n", "fraPositionInner"},
        BalloonAreaCase{"PositionOuterBorder", "position", false,
                        "enableTooltips=1\r\nenableBalloonTooltips=0\r\n", "fraPosition"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PrefsTest, TheProjectLinkLightsUpOnlyWhileTheMouseIsOverIt) {
    // Opens on development, where the project link and the default-editor frame are.
    planetPrefs& prefs = open("lastSelectedTab=development\r\n");
    QLabel* link = control<QLabel>(prefs, "lblGitHub");
    QWidget* frame = control<QWidget>(prefs, "fraDefaultEditor");
    // Sends mouse-move events straight to a widget without moving the real cursor.
    const auto moveOver = [](QWidget* w, QPoint at) {
        QMouseEvent move(QEvent::MouseMove, at, w->mapToGlobal(at), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(w, &move);
    };
    moveOver(link, QPoint(5, 5));
    // Over the link its text takes the Highlight role.
    EXPECT_EQ(link->foregroundRole(), QPalette::Highlight);
    moveOver(frame, QPoint(frame->width() - 3, 3));
    // A move over the neighbouring frame's right corner brings ButtonText back.
    EXPECT_EQ(link->foregroundRole(), QPalette::ButtonText);
    moveOver(link, QPoint(6, 5));
    // Back over the link, it lights up again.
    EXPECT_EQ(link->foregroundRole(), QPalette::Highlight);
}

// --------------------------------------------------------------- handlers

TEST_F(PrefsTest, SlidersActOnThePlanetAtOnce) {
    // Both sliders start where the file puts them: opacity 100, size 25.
    planetPrefs& prefs = open("opacity=100\r\ngaugeSize=25\r\n");
    // Value 20 becomes opacity 20 / 100 = 0.2 on the planet and "20" in the record, while the file
    // keeps 100 until Save.
    control<QSlider>(prefs, "sliOpacity")->setValue(20);
    EXPECT_DOUBLE_EQ(gbl.planetWidget->opacity(), 0.2);
    EXPECT_EQ(gbl.opacity, "20");
    EXPECT_EQ(setting("opacity"), "100") << "written only by Save";
    // 220 is past the zoom the planet takes, so it is held at 1.2; unlike opacity, the record's
    // gaugeSize stays "25".
    control<QSlider>(prefs, "sliGaugeSize")->setValue(220);
    EXPECT_DOUBLE_EQ(gbl.planetWidget->Zoom(), 1.2);
    EXPECT_EQ(gbl.gaugeSize, "25");
    // Save reads the slider, not the record, and writes 220.
    prefs.btnSave_Click();
    EXPECT_EQ(setting("gaugeSize"), "220");
}

// The ways the planet can be hidden while the opacity slider moves.
struct HiddenCase {
    const char* name;
    const char* lines;                         // the settings at the start
    std::function<void(planetPrefs&, testing::FakePlatform&)> hide;    // after opening
    std::function<void(planetPrefs&, testing::FakePlatform&)> reveal;  // ends that hiding
};

// Prints the case with its starting settings joined by commas.
void PrintTo(const HiddenCase& c, std::ostream* os) {
    *os << c.name << " (" << QString(c.lines).trimmed().replace("\r\n", ", ").toStdString() << ")";
}

// The first two cases hide through the window's own controls; the other two hide by orientation.
// aspectHidden=1 hides in portrait, so turning the screen to 1080 x 1920 hides it; aspectHidden=2
// hides in landscape, so the planet starts hidden on the 1920 x 1080 screen and the hide step does
// nothing.
const HiddenCase kHidden[] = {
    {"TimedHide", "", [](planetPrefs& p, auto&) { p.chkWidgetHidden->setChecked(true); },
     [](planetPrefs& p, auto&) { p.chkWidgetHidden->setChecked(false); }},
    {"OrientationChosenInTheList", "", [](planetPrefs& p, auto&) { p.cmbAspectHidden->setCurrentIndex(2); },
     [](planetPrefs& p, auto&) { p.cmbAspectHidden->setCurrentIndex(0); }},
    {"ScreenTurnedToTheHiddenOrientation", "aspectHidden=1\r\n",
     [](planetPrefs&, testing::FakePlatform& f) { f.screen.resize(1080, 1920); },
     [](planetPrefs&, testing::FakePlatform& f) { f.screen.resize(1920, 1080); }},
    {"StartedInTheHiddenOrientation", "aspectHidden=2\r\n", [](planetPrefs&, auto&) {},
     [](planetPrefs&, testing::FakePlatform& f) { f.screen.resize(1080, 1920); }},
};

class PrefsHiddenOpacity : public PrefsTest, public ::testing::WithParamInterface<HiddenCase> {};

TEST_P(PrefsHiddenOpacity, SliderLeavesAHiddenPlanetHiddenAndItsValueCountsOnReveal) {
    planetPrefs& prefs = open(GetParam().lines);  // 1920 x 1080: landscape
    GetParam().hide(prefs, fake);
    // While hidden, the planet's opacity must stay 0 even though the record takes the new "50".
    control<QSlider>(prefs, "sliOpacity")->setValue(50);
    EXPECT_DOUBLE_EQ(gbl.planetWidget->opacity(), 0.0);
    EXPECT_EQ(gbl.opacity, "50");
    GetParam().reveal(prefs, fake);
    // On reveal the planet shows at the slider's 50 / 100 = 0.5, not at the value from before
    // hiding.
    EXPECT_DOUBLE_EQ(gbl.planetWidget->opacity(), 0.5);
}

INSTANTIATE_TEST_SUITE_P(Prefs, PrefsHiddenOpacity, ::testing::ValuesIn(kHidden),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PrefsTest, HidingBoxHidesWritesAtOnceAndUntickingResetsTheCount) {
    planetPrefs& prefs = open();
    QCheckBox* box = control<QCheckBox>(prefs, "chkWidgetHidden");
    // Ticking hides the planet, starts the reveal timer and writes widgetHidden=1 to the file at
    // once, without Save.
    box->setChecked(true);
    EXPECT_TRUE(gbl.planetWidget->Hidden());
    EXPECT_TRUE(timers().revealWidgetTimer.isActive());
    EXPECT_EQ(setting("widgetHidden"), "1");
    // A non-zero count, so unticking can be seen resetting it to 0.
    gbl.revealTickCount = 7;
    box->setChecked(false);
    EXPECT_FALSE(gbl.planetWidget->Hidden());
    EXPECT_FALSE(timers().revealWidgetTimer.isActive());
    EXPECT_EQ(setting("widgetHidden"), "0");
    EXPECT_EQ(gbl.revealTickCount, 0);
}

TEST_F(PrefsTest, AspectListHidesForTheCurrentOrientationOnly) {
    planetPrefs& prefs = open();  // 1920 x 1080: landscape
    QComboBox* list = control<QComboBox>(prefs, "cmbAspectHidden");
    // Portrait does not match the landscape screen, so the planet stays shown.
    list->setCurrentIndex(1);  // portrait
    EXPECT_FALSE(gbl.planetWidget->Hidden());
    // Landscape matches, so the planet hides; index 0 then shows it again.
    list->setCurrentIndex(2);  // landscape
    EXPECT_TRUE(gbl.planetWidget->Hidden());
    list->setCurrentIndex(0);
    EXPECT_FALSE(gbl.planetWidget->Hidden());
    // A timed hide is not undone by the list.
    control<QCheckBox>(prefs, "chkWidgetHidden")->setChecked(true);
    list->setCurrentIndex(2);
    list->setCurrentIndex(0);
    // The timed hide set by the box is still in force after the list goes back to none.
    EXPECT_TRUE(gbl.planetWidget->Hidden());
}

TEST_F(PrefsTest, LockBoxLocksAndSamplesThePositionIntoTheLandscapeBoxes) {
    // portraitHoffset=5 shows that unlocking empties only the landscape boxes.
    planetPrefs& prefs = open("portraitHoffset=5\r\n");
    // The widget is moved to (410, 220) after opening; locking must sample that place.
    fMain().planetForm->Move(410, 220);
    QCheckBox* box = control<QCheckBox>(prefs, "chkPreventDragging");
    // Locking locks the planet, sets preventDragging in the record and copies the place into the
    // landscape boxes, the screen being landscape.
    box->setChecked(true);
    EXPECT_TRUE(gbl.planetWidget->Locked());
    EXPECT_EQ(gbl.preventDragging, "1");
    EXPECT_EQ(control<QLineEdit>(prefs, "txtLandscapeHoffset")->text(), "410");
    EXPECT_EQ(control<QLineEdit>(prefs, "txtLandscapeVoffset")->text(), "220");
    // Unlocking empties the landscape boxes, while the portrait box keeps its stored 5.
    box->setChecked(false);
    EXPECT_FALSE(gbl.planetWidget->Locked());
    EXPECT_EQ(control<QLineEdit>(prefs, "txtLandscapeHoffset")->text(), "");
    EXPECT_EQ(control<QLineEdit>(prefs, "txtPortraitHoffset")->text(), "5");
}

// A locked widget's place goes into the boxes of the screen's orientation;
// the other orientation's boxes keep what the file holds.
struct SampleCase {
    const char* name;
    int width, height;  // the screen
    // The boxes that the widget's left and top must go into.
    const char* sampledX;
    const char* sampledY;
};

void PrintTo(const SampleCase& c, std::ostream* os) { *os << c.name << " (" << c.width << " x " << c.height << ")"; }

class PrefsLockedSample : public PrefsTest, public ::testing::WithParamInterface<SampleCase> {};

TEST_P(PrefsLockedSample, TheFillPutsALockedWidgetsPlaceIntoTheBoxesOfTheOrientation) {
    const SampleCase& c = GetParam();
    // The screen's size is set before opening, so the fill sees this orientation.
    fake.screen.width = c.width;
    fake.screen.height = c.height;
    // Locked from the start, with distinct stored values 1 to 4 in the four boxes.
    planetPrefs& prefs = open("preventDragging=1\r\nlandscapeHoffset=1\r\nlandscapeYoffset=2\r\n"
                              "portraitHoffset=3\r\nportraitYoffset=4\r\n");
    const std::pair<const char*, const char*> boxes[] = {{"txtLandscapeHoffset", "1"}, {"txtLandscapeVoffset", "2"},
                                                         {"txtPortraitHoffset", "3"}, {"txtPortraitYoffset", "4"}};
    // The two sampled boxes must show the widget's left and top; the other two keep their stored
    // value.
    for (const auto& [name, stored] : boxes) {
        QString expected = stored;
        if (name == std::string(c.sampledX)) expected = QString::number(fMain().planetForm->Left());
        if (name == std::string(c.sampledY)) expected = QString::number(fMain().planetForm->Top());
        EXPECT_EQ(control<QLineEdit>(prefs, name)->text(), expected) << name;
    }
    // The sampled horizontal box's tooltip starts with this fixed label.
    EXPECT_TRUE(control<QLineEdit>(prefs, c.sampledX)->toolTip().startsWith("Last Sampled Form X Horizontal Position : "));
}

INSTANTIATE_TEST_SUITE_P(Prefs, PrefsLockedSample,
    ::testing::Values(SampleCase{"Landscape", 1920, 1080, "txtLandscapeHoffset", "txtLandscapeVoffset"},
                      SampleCase{"Portrait", 1080, 1920, "txtPortraitHoffset", "txtPortraitYoffset"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PrefsTest, ProportionalPositionResetsAndGreysTheLockedPlaces) {
    // Both orientation lists start enabled, and the landscape offset holds 44.
    planetPrefs& prefs = open("widgetLandscape=1\r\nwidgetPortrait=1\r\nlandscapeHoffset=44\r\n");
    const char* const locked[] = {"cmbWidgetLandscape", "cmbWidgetPortrait", "txtLandscapeHoffset",
                                  "txtLandscapeVoffset", "txtPortraitHoffset", "txtPortraitYoffset"};
    // Index 1 of the widget-position list sets both orientation lists back to disabled and greys
    // all six locked-place controls.
    control<QComboBox>(prefs, "cmbWidgetPosition")->setCurrentIndex(1);
    for (const char* name : {"cmbWidgetLandscape", "cmbWidgetPortrait"})
        EXPECT_EQ(control<QComboBox>(prefs, name)->currentIndex(), 0) << name;
    for (const char* name : locked) EXPECT_FALSE(control<QWidget>(prefs, name)->isEnabled()) << name;
    // Index 0 enables them again, and the offset box still holds its 44.
    control<QComboBox>(prefs, "cmbWidgetPosition")->setCurrentIndex(0);
    for (const char* name : locked) EXPECT_TRUE(control<QWidget>(prefs, name)->isEnabled()) << name;
    EXPECT_EQ(control<QLineEdit>(prefs, "txtLandscapeHoffset")->text(), "44");
}

TEST_F(PrefsTest, DebugOffShowsTheExampleOnlyAsAPlaceholder) {
    // Debug off with a stored editor path: the box is disabled and has placeholder text.
    planetPrefs& prefs = open("debug=0\r\ndefaultEditor=/src/orrelis.pro\r\n");
    QLineEdit* box = control<QLineEdit>(prefs, "txtDefaultEditor");
    EXPECT_FALSE(box->isEnabled());
    EXPECT_FALSE(box->placeholderText().isEmpty());
    // Debug on enables the box, which holds the stored path and no placeholder.
    control<QComboBox>(prefs, "cmbDebug")->setCurrentIndex(1);
    EXPECT_TRUE(box->isEnabled());
    EXPECT_EQ(box->text(), "/src/orrelis.pro");
    EXPECT_TRUE(box->placeholderText().isEmpty()) << "the example stays under a path that can be edited";
    // With debug off again, Save must still write the path the box holds.
    control<QComboBox>(prefs, "cmbDebug")->setCurrentIndex(0);
    prefs.btnSave_Click();
    EXPECT_EQ(setting("defaultEditor"), "/src/orrelis.pro");
}

// What a control does at once, before any Save: one row a control.
struct ImmediateCase {
    const char* name;
    // What the user does to one control.
    std::function<void(planetPrefs&)> change;
    std::function<std::string()> effect;  // what the change must have brought about
    const char* expected;
};

void PrintTo(const ImmediateCase& c, std::ostream* os) { *os << c.name; }

// Finds a named child for the table's lambdas, which have no fixture to call control() on.
template <class T>
T& find(planetPrefs& prefs, const char* name) { return *prefs.findChild<T*>(name); }

const ImmediateCase kImmediate[] = {
    {"IgnoreMouseInTheRecord", [](planetPrefs& p) { find<QCheckBox>(p, "chkIgnoreMouse").setChecked(true); },
     [] { return gbl.ignoreMouse; }, "1"},
    {"BalloonTooltipsInTheRecord", [](planetPrefs& p) { find<QCheckBox>(p, "chkEnableBalloonTooltips").setChecked(false); },
     [] { return gbl.enableBalloonTooltips; }, "0"},
    {"TaskbarInTheRecord", [](planetPrefs& p) { find<QCheckBox>(p, "chkShowTaskbar").setChecked(true); },
     [] { return gbl.showTaskbar; }, "1"},
    {"WheelDirectionOnThePlanet", [](planetPrefs& p) { find<QComboBox>(p, "cmbScrollWheelDirection").setCurrentIndex(0); },
     [] { return gbl.planetWidget->ZoomDirection(); }, "up"},
    {"OpacityOnThePlanet", [](planetPrefs& p) { find<QSlider>(p, "sliOpacity").setValue(20); },
     [] { return std::to_string(gbl.planetWidget->opacity()) + " " + gbl.opacity; }, "0.200000 20"},
    {"SizeOnThePlanetInHundredths", [](planetPrefs& p) { find<QSlider>(p, "sliGaugeSize").setValue(80); },
     [] { return std::to_string(gbl.planetWidget->Zoom()) + " " + gbl.gaugeSize; }, "0.800000 25"},
    {"SizeOnThePlanetHeldAtItsLimit", [](planetPrefs& p) { find<QSlider>(p, "sliGaugeSize").setValue(220); },
     [] { return std::to_string(gbl.planetWidget->Zoom()) + " " + gbl.gaugeSize; }, "1.200000 25"},
    {"LockOnThePlanet", [](planetPrefs& p) { find<QCheckBox>(p, "chkPreventDragging").setChecked(true); },
     [] { return std::string(gbl.planetWidget->Locked() ? "locked " : "free ") + gbl.preventDragging; }, "locked 1"},
    {"HidingOnThePlanetAndInTheFile", [](planetPrefs& p) { find<QCheckBox>(p, "chkWidgetHidden").setChecked(true); },
     [] { return std::string(gbl.planetWidget->Hidden() ? "hidden " : "shown ") + gbl.widgetHidden; }, "hidden 1"},
    {"AspectHidingOnThePlanet", [](planetPrefs& p) { find<QComboBox>(p, "cmbAspectHidden").setCurrentIndex(2); },
     [] { return std::string(gbl.planetWidget->Hidden() ? "hidden" : "shown"); }, "hidden"},
};

class PrefsImmediate : public PrefsTest, public ::testing::WithParamInterface<ImmediateCase> {};

TEST_P(PrefsImmediate, ActsAtOnceAndEnablesSave) {
    planetPrefs& prefs = open("ignoreMouse=0\r\nscrollWheelDirection=1\r\nopacity=100\r\ngaugeSize=25\r\n");
    // Saved first so the file matches the controls and Save starts disabled; the snapshot then
    // shows any write the change makes.
    prefs.btnSave_Click();
    const std::string before = fileText();
    GetParam().change(prefs);
    EXPECT_EQ(GetParam().effect(), GetParam().expected);
    // Every change, whatever it acts on, enables Save.
    EXPECT_TRUE(control<QPushButton>(prefs, "btnSave")->isEnabled());
    // Only the hiding box writes its setting at once; every other change must leave the file
    // exactly as it was.
    if (std::string(GetParam().name) != "HidingOnThePlanetAndInTheFile")
        EXPECT_EQ(fileText(), before) << "the file follows on Save";
    else
        EXPECT_EQ(setting("widgetHidden"), "1");
}

INSTANTIATE_TEST_SUITE_P(Prefs, PrefsImmediate, ::testing::ValuesIn(kImmediate),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PrefsTest, FileButtonOffersToCreateAMissingFileAndNeverTruncates) {
    planetPrefs& prefs = open();
    const std::string missing = appData.path().toStdString() + "/new.txt";
    // The file dialog answers with a path that does not exist yet, and the message box answers Yes
    // to the offer to create it.
    fake.dialogs.fileAnswer = missing;
    fake.messageBox.answers = {MsgAnswer::Yes};
    prefs.btnOpenFile_Click();
    EXPECT_EQ(control<QLineEdit>(prefs, "txtOpenFile")->text().toStdString(), missing);
    // The chosen path is put in the box and the file now exists.
    EXPECT_TRUE(fFExists(missing));
    EXPECT_EQ(fake.messageBox.calls.back().text,
              "The file doesn't currently exist, do you want me to create the chosen file,    -  are you sure?");
    // The file dialog was opened with this title.
    EXPECT_EQ(fake.dialogs.openCalls.back().title, "Select a File Target");
    // An existing file is never created again.
    QFile file(QString::fromStdString(missing));
    // Four bytes written by the test; createNewEmptyFile must refuse the existing file and leave
    // its size at 4.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("keep");
    file.close();
    EXPECT_FALSE(createNewEmptyFile(missing));
    EXPECT_EQ(QFileInfo(file).size(), 4);
}

// ------------------------------------------------------ menu and About

TEST_F(PrefsTest, PopUpMenuItemsAndTheAboutTab) {
    planetPrefs& prefs = open();
    QStringList items;
    // Separators are recorded as "-" so their places in the menu are compared too.
    for (QAction* a : prefs.prefsMnuPopmenu->actions()) items << (a->isSeparator() ? "-" : a->text());
    EXPECT_EQ(items, QStringList({"About Orrelis Cairo widget", "-", "Donate a coffee with KoFi", "Contact Support",
                                  "-", "Theme Colours", "Close Preferences"}));
    QStringList theme;
    // The theme items hang on mnuButton; their texts and order are compared.
    for (QAction* a : prefs.mnuButton->actions()) theme << a->text();
    EXPECT_EQ(theme, QStringList({"Light Theme Enable", "High Contrast Theme Enable", "Auto Theme Selection"}));
    // The version shows as three labels: major 1, minor 0, revision 21.
    EXPECT_EQ(control<QLabel>(prefs, "lblMajorVersion")->text(), "1");
    EXPECT_EQ(control<QLabel>(prefs, "lblMinorVersion")->text(), "0");
    EXPECT_EQ(control<QLabel>(prefs, "lblRevisionNum")->text(), "21");
    EXPECT_TRUE(control<QPlainTextEdit>(prefs, "txtAboutText")->toPlainText().startsWith("Orrelis"));
    // Triggering the close item and then processing events must unload the window as Cancel does.
    prefs.mnuClosePreferences->trigger();
    QCoreApplication::processEvents();
    EXPECT_EQ(preferencesWindow(), nullptr) << "Close Preferences behaves like Close";
}

TEST_F(PrefsTest, ProjectLinkAsksFirstAndOpensOnlyOnYes) {
    planetPrefs& prefs = open();
    // No is answered first, then Yes; both times the same question is asked with Yes and No
    // buttons.
    for (const MsgAnswer answer : {MsgAnswer::No, MsgAnswer::Yes}) {
        fake.messageBox.answers = {answer};
        prefs.lblGitHub_DblClick();
        EXPECT_EQ(fake.messageBox.calls.back().text,
                  "This option opens a browser window and take you straight to the project page. Proceed?");
        EXPECT_EQ(fake.messageBox.calls.back().buttons, MsgButtons::YesNo);
    }
    // Only the Yes round reaches the shell, so there is one call, opening the project URL from the
    // build settings.
    ASSERT_EQ(fake.shell.calls.size(), 1u);
    EXPECT_EQ(fake.shell.calls[0].target, build::urlProject);
    EXPECT_EQ(fake.shell.calls[0].verb, "Open");
}

// ------------------------------------------------------------------ theme

TEST_F(PrefsTest, SchemesPaintTickAndStoreThemselves) {
    planetPrefs& prefs = open("skinTheme=Dark\r\n");  // anything but "dark" is light
    // The light scheme's window colour is (240, 240, 240).
    EXPECT_EQ(prefs.palette().color(QPalette::Window), QColor(240, 240, 240));
    EXPECT_TRUE(prefs.mnuLight->isChecked());
    // Loading leaves the stored "Dark" in the file.
    EXPECT_EQ(setting("skinTheme"), "Dark");
    prefs.mnuDark_Click();
    // The dark scheme paints the window and the About text's base in (212, 208, 199).
    EXPECT_EQ(prefs.palette().color(QPalette::Window), QColor(212, 208, 199));
    EXPECT_EQ(control<QPlainTextEdit>(prefs, "txtAboutText")->palette().color(QPalette::Base), QColor(212, 208, 199));
    // Only the chosen scheme's item is ticked, and the name is written in lower case.
    EXPECT_TRUE(prefs.mnuDark->isChecked());
    EXPECT_FALSE(prefs.mnuLight->isChecked());
    EXPECT_EQ(setting("skinTheme"), "dark");
    const QImage expected(QString(ORRELIS_SOURCE_DIR) + "/resources/images/config-icon-dark-600.jpg");
    // The config icon must be the dark variant at size 600, compared as images in the file's pixel
    // format.
    EXPECT_EQ(prefs.tabNamed("config")->icon->pixmap().toImage().convertToFormat(expected.format()), expected);
    prefs.mnuLight_Click();
    EXPECT_EQ(setting("skinTheme"), "light");
}

// The desktop's colours as the program sees them: the application's
// palette, given back at the end.
class DesktopColours {
public:
    // Puts back the application palette seen at construction, so a test's colour changes never
    // outlive it.
    ~DesktopColours() { QApplication::setPalette(original_); }
    // Starts each time from the original palette and changes only the Button colour, so calls do
    // not build on each other.
    void buttonFace(const QColor& colour) {
        QPalette palette = original_;
        palette.setColor(QPalette::Button, colour);
        QApplication::setPalette(palette);
    }

private:
    // Taken when the object is made, before any change by the test.
    const QPalette original_ = QApplication::palette();
};

TEST_F(PrefsTest, AutomaticSchemeFollowsTheDesktopsColoursAndOnlyTheirChanges) {
    // classic is a button face the automatic mode reads as dark, grey one it reads as light;
    // darkShade and lightShade are the window colours of the two schemes.
    const QColor classic(212, 208, 200), grey(200, 200, 200);
    const QColor darkShade(212, 208, 199), lightShade(240, 240, 240);
    DesktopColours desktop;
    planetPrefs& prefs = open("skinTheme=light\r\n");
    // A desktop change before the automatic mode is on must not switch the scheme.
    desktop.buttonFace(classic);
    EXPECT_EQ(gbl.skinTheme, "light") << "followed the desktop before the automatic mode was on";
    // Turning the automatic mode on starts the theme timer, reads classic as dark at once and
    // writes the name.
    prefs.mnuAuto_Click();
    EXPECT_TRUE(prefs.themeTimer.isActive());
    EXPECT_EQ(gbl.skinTheme, "dark");
    EXPECT_EQ(setting("skinTheme"), "dark") << "written after the scheme's name is set";
    // The button face is stored as one number with red in the lowest byte: 212 + 208 x 256 + 200 x
    // 65536 = 13160660.
    EXPECT_EQ(gbl.storedButtonFace, 13160660);

    // An unchanged colour neither repaints, nor re-reads the icons, nor writes.
    QPalette marked = prefs.palette();
    // Three markers the test plants, a magenta window, an empty config icon and an edited
    // skinTheme in the file; a tick with the desktop unchanged must leave all three.
    marked.setColor(QPalette::Window, Qt::magenta);
    prefs.setPalette(marked);
    prefs.tabNamed("config")->icon->setPixmap(QPixmap());
    ini::writeValue(settingsPath(), "Software\\Orrelis", "skinTheme", "edited");
    prefs.themeTimer_Timer();
    EXPECT_EQ(prefs.palette().color(QPalette::Window), QColor(Qt::magenta)) << "repainted";
    EXPECT_TRUE(prefs.tabNamed("config")->icon->pixmap().isNull()) << "the icons were read again";
    EXPECT_EQ(setting("skinTheme"), "edited") << "the scheme was written again";

    // A change of the desktop's colours arrives as a change of the
    // application's palette and re-skins at once, before the timer's tick.
    desktop.buttonFace(grey);
    // grey reads as light, so scheme, file and window colour switch without any timer call.
    EXPECT_EQ(gbl.skinTheme, "light");
    EXPECT_EQ(setting("skinTheme"), "light");
    EXPECT_EQ(prefs.palette().color(QPalette::Window), lightShade);
    desktop.buttonFace(classic);
    // Back to classic restores the dark window colour.
    EXPECT_EQ(prefs.palette().color(QPalette::Window), darkShade);

    // A scheme chosen by hand ends the following.
    prefs.mnuLight_Click();
    // Choosing light by hand stops the timer, and later desktop changes touch neither scheme,
    // colour nor file.
    EXPECT_FALSE(prefs.themeTimer.isActive());
    desktop.buttonFace(grey);
    desktop.buttonFace(classic);
    EXPECT_EQ(gbl.skinTheme, "light");
    EXPECT_EQ(prefs.palette().color(QPalette::Window), lightShade);
    EXPECT_EQ(setting("skinTheme"), "light");

    // Switched on again, then off from the menu: the scheme stays, the desktop no longer counts.
    prefs.mnuAuto_Click();
    // Turned on again, classic is read as dark.
    EXPECT_EQ(gbl.skinTheme, "dark");
    prefs.mnuAuto_Click();
    // A second click on the automatic item turns it off: the timer stops and a change to grey
    // leaves the dark scheme in place.
    EXPECT_FALSE(prefs.themeTimer.isActive());
    desktop.buttonFace(grey);
    EXPECT_EQ(gbl.skinTheme, "dark");
    EXPECT_EQ(prefs.palette().color(QPalette::Window), darkShade);
}

// --------------------------------------------------------- resize and font

TEST_F(PrefsTest, CornerResizingScalesFromTheRecordedLayoutAndUntickingRestoresIt) {
    // Opens on About, where the resizing box is visible.
    planetPrefs& prefs = open("lastSelectedTab=about\r\n");
    QLineEdit* openFile = control<QLineEdit>(prefs, "txtOpenFile");
    // An edit not yet saved, which unticking must keep.
    openFile->setText("/unsaved");
    QWidget* save = control<QWidget>(prefs, "btnSave");
    // Save's place and font size before resizing, to compare with after unticking.
    const QRect saveAt = save->geometry();
    const double font = save->font().pointSizeF();
    control<QCheckBox>(prefs, "chkEnableResizing")->click();
    EXPECT_TRUE(prefs.cornerResizeEnabled);
    // Ticking turns corner resizing on and changes the box's caption to the offer to turn it off.
    EXPECT_EQ(control<QCheckBox>(prefs, "chkEnableResizing")->text(), "Disable Corner Resizing");
    // Both sides are doubled; the window keeps a width to height proportion of 9090 : 11055, so
    // the width follows the height.
    prefs.resize(prefs.width() * 2, prefs.height() * 2);
    EXPECT_NEAR(prefs.width(), prefs.height() * 9090.0 / 11055.0, 1);
    // Texts grow with the smaller of the two ratios, so that they never
    // outgrow the widths that hold them.
    const double ratio = std::min(double(prefs.width()) / 606, double(prefs.height()) / 696);
    EXPECT_NEAR(save->font().pointSizeF(), font * ratio, 0.01);
    // Tab icons stay square after scaling.
    EXPECT_EQ(prefs.tabNamed("general")->icon->width(), prefs.tabNamed("general")->icon->height());
    control<QCheckBox>(prefs, "chkEnableResizing")->click();
    EXPECT_FALSE(prefs.cornerResizeEnabled);
    // Unticking puts Save back at its recorded place and size, and the window back to 606 px wide.
    EXPECT_EQ(save->geometry(), saveAt);
    EXPECT_DOUBLE_EQ(save->font().pointSizeF(), font);
    EXPECT_EQ(openFile->text(), "/unsaved") << "an unsaved edit was lost";
    EXPECT_EQ(prefs.width(), 606);
}

// iconSizeForWidth maps a width in twips to an icon size, stepping at 10500, 12000, 13500 and
// 15000; each pair checks both sides of a step, and 30000 shows 1010 is the top size.
TEST(PrefsIcons, SizeNumberFollowsTheWindowWidth) {
    const std::vector<std::pair<int, int>> table = {{9090, 600}, {10499, 600}, {10500, 730}, {11999, 730},
                                                    {12000, 834}, {13499, 834}, {13500, 940}, {14999, 940},
                                                    {15000, 1010}, {30000, 1010}};
    for (const auto& [width, size] : table) EXPECT_EQ(iconSizeForWidth(width), size) << width;
}

TEST_F(PrefsTest, IconsAreReChosenOnlyWhileResizing) {
    planetPrefs& prefs = open("lastSelectedTab=about\r\n");
    // Without corner resizing, a resize leaves the icon size at 600.
    prefs.resize(1100, 1400);
    EXPECT_EQ(prefs.prefsIconSize, 600) << "resizing is off";
    control<QCheckBox>(prefs, "chkEnableResizing")->click();
    // The About tab's pressed picture is emptied, so a picture there afterwards can only come from
    // reloading.
    prefs.tabNamed("about")->pressed->setPixmap(QPixmap());  // so that only the reload can bring it back
    // 1100 px x 15 = 16500 twips, past 15000, so size 1010; 1338 is about 1100 x 11055 / 9090, the
    // height the proportion gives.
    prefs.resize(1100, 1338);
    EXPECT_EQ(prefs.prefsIconSize, 1010);
    const QImage expected(QString(ORRELIS_SOURCE_DIR) + "/resources/images/about-icon-dark-1010.jpg");
    // The About icon is now the dark 1010 variant.
    EXPECT_EQ(prefs.tabNamed("about")->icon->pixmap().toImage().convertToFormat(expected.format()), expected);
    const QImage pressed(QString(ORRELIS_SOURCE_DIR) + "/resources/images/about-icon-dark-600-clicked.jpg");
    // The pressed picture is reloaded too, from the 600-size clicked file.
    EXPECT_EQ(prefs.tabNamed("about")->pressed->pixmap().toImage().convertToFormat(pressed.format()), pressed);
}

// Every caption, label and note of every tab shows whole: its text fits
// its control by the font's metrics, and the control lies inside its frame.
std::vector<std::string> clippedTexts(planetPrefs& prefs) {
    // Collects the names of controls whose text would be cut off, each with the first 30
    // characters of a label's text.
    std::vector<std::string> clipped;
    for (QWidget* w : prefs.findChildren<QWidget*>()) {
        const QString name = w->objectName();
        // Skips unnamed widgets, Qt's own qt_ children and anything hidden within its parent.
        if (name.isEmpty() || name.startsWith("qt_") || !w->isVisibleTo(w->parentWidget())) continue;
        const QFontMetrics metrics(w->font());
        bool fits = true;
        if (auto* label = qobject_cast<QLabel*>(w)) {
            if (label->text().isEmpty()) continue;
            // A wrapped label is measured in a box as wide as the label and very tall, so the
            // height shows how many lines it needs; an unwrapped one is one line of its full
            // advance.
            const QRect room = label->contentsRect();
            const QRect text = label->wordWrap()
                ? metrics.boundingRect(QRect(0, 0, room.width(), 100000), Qt::TextWordWrap, label->text())
                : QRect(0, 0, metrics.horizontalAdvance(label->text()), metrics.height());
            fits = text.width() <= room.width() && text.height() <= room.height();
        } else if (auto* check = qobject_cast<QCheckBox*>(w)) {
            // For a tick box only the style's contents area beside the indicator is room for the
            // caption.
            QStyleOptionButton option;
            option.initFrom(check);
            const QRect room = check->style()->subElementRect(QStyle::SE_CheckBoxContents, &option, check);
            fits = metrics.horizontalAdvance(check->text()) <= room.width() && metrics.height() <= check->height();
        } else if (auto* button = qobject_cast<QPushButton*>(w)) {
            // Mnemonic ampersands are not drawn, so they are removed before measuring; 4 px are
            // left for the button's margin.
            fits = metrics.horizontalAdvance(QString(button->text()).remove('&')) + 4 <= button->width();
        } else {
            // Other kinds of control are not measured.
            continue;
        }
        // A measured control must also lie inside its parent, unless that parent is the window
        // itself or a tab button frame, whose names end in Button.
        const QWidget* frame = w->parentWidget();
        if (frame != &prefs && !frame->objectName().endsWith("Button") && !frame->rect().contains(w->geometry()))
            fits = false;
        // Records the name and, for labels only, the start of the text.
        if (!fits) clipped.push_back(name.toStdString() + " \"" + (qobject_cast<QLabel*>(w) ? qobject_cast<QLabel*>(w)->text() : QString()).left(30).toStdString() + "\"");
    }
    return clipped;
}

class PrefsFontFit : public PrefsTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(PrefsFontFit, NoTextIsCutOffAtAnySizeOrWithCornerResizing) {
    QString family;  // as the font database names it: a foundry may follow in brackets
    for (const QString& installed : QFontDatabase::families())
        if (installed == GetParam() || installed.startsWith(QString(GetParam()) + " [")) family = installed;
    // Skips rather than fails when the family is not installed.
    if (family.isEmpty()) GTEST_SKIP() << GetParam() << " is not installed";
    planetPrefs& prefs = open();
    QCheckBox* resizing = control<QCheckBox>(prefs, "chkEnableResizing");
    // Sizes 6 to 12 pt, chosen through the faked font dialog.
    for (int size = 6; size <= 12; ++size) {
        fake.dialogs.fontAnswer = FontChoice{family.toStdString(), double(size), false, false, 0};
        prefs.btnPrefsFont_Click();
        EXPECT_EQ(clippedTexts(prefs), std::vector<std::string>{}) << size << " pt";
        // A larger font may widen the window but never makes it narrower than 606 px.
        EXPECT_GE(prefs.width(), 606);
        // Only at 6, 9 and 12 pt is corner resizing also tried, on About at 1.5 times the height,
        // then switched off so the next size starts unscaled.
        if (size % 3 != 0) continue;
        prefs.picButtonMouseUpEvent(*prefs.tabNamed("about"));
        resizing->click();
        prefs.resize(prefs.width(), prefs.height() * 3 / 2);
        EXPECT_EQ(clippedTexts(prefs), std::vector<std::string>{}) << size << " pt, corner resizing at 1.5";
        resizing->click();
    }
}

// The name generator removes spaces, which test names cannot hold.
INSTANTIATE_TEST_SUITE_P(Prefs, PrefsFontFit,
    ::testing::Values("DejaVu Sans", "DejaVu Serif", "Liberation Sans", "Liberation Serif", "Noto Sans",
                      "Nimbus Sans", "Nimbus Roman"),
    [](const auto& info) { return QString(info.param).remove(' ').toStdString(); });

TEST_F(PrefsTest, TheSavedFontIsFittedWhenTheWindowLoads) {
    // A large serif font stored in the file, opened on About.
    planetPrefs& prefs = open("prefsFont=DejaVu Serif\r\nprefsFontSize=12\r\nlastSelectedTab=about\r\n");
    EXPECT_EQ(clippedTexts(prefs), std::vector<std::string>{});
    // A height over 22 px shows this label wrapped onto more lines within its column.
    EXPECT_GT(control<QWidget>(prefs, "lblAboutTab3")->height(), 22) << "not wrapped in its column";
    // Labels and their values side by side, never over each other.
    for (const auto& [left, right] : {std::pair{"lblAboutTab3", "lblAboutTab4"}, std::pair{"lblAboutTab5", "lblAboutTab6"},
                                      std::pair{"lblAboutTab6", "btnUpdate"}})
        EXPECT_LT(control<QWidget>(prefs, left)->geometry().right(), control<QWidget>(prefs, right)->x()) << left;
}

TEST_F(PrefsTest, UntickingCornerResizingShowsTheSavedFontAtItsSavedSize) {
    planetPrefs& prefs = open("lastSelectedTab=about\r\n");
    QCheckBox* resizing = control<QCheckBox>(prefs, "chkEnableResizing");
    resizing->click();
    // Corner resizing on and the window 1.5 times taller, so the fonts are scaled when the new
    // font is chosen.
    prefs.resize(prefs.width(), prefs.height() * 3 / 2);
    fake.dialogs.fontAnswer = FontChoice{"DejaVu Sans", 11, false, false, 0};
    prefs.btnPrefsFont_Click();
    resizing->click();
    // Unticking must show 11 pt on every control, the saved size, not 11 scaled by 1.5.
    EXPECT_EQ(setting("prefsFontSize"), "11");
    for (const char* name : {"lblAsterix", "btnSave", "chkGenStartup", "lblDebug9"})
        EXPECT_DOUBLE_EQ(control<QWidget>(prefs, name)->font().pointSizeF(), 11) << name;
}

TEST_F(PrefsTest, DisabledControlsLookDisabledWithTheSavedFontColour) {
    // prefsFontColour=255 must show as red, (255, 0, 0), in the controls' active colours.
    planetPrefs& prefs = open("debug=0\r\nprefsFont=DejaVu Sans\r\nprefsFontSize=9\r\nprefsFontColour=255\r\n");
    for (const char* name : {"lblDebug7", "txtDefaultEditor"}) {
        QWidget* w = control<QWidget>(prefs, name);
        ASSERT_FALSE(w->isEnabled()) << name;
        // A text box paints its text with the Text role, a label with WindowText.
        const QPalette::ColorRole role = qobject_cast<QLineEdit*>(w) ? QPalette::Text : QPalette::WindowText;
        // The disabled colours must differ from the saved one, so disabled controls still look
        // disabled.
        EXPECT_NE(w->palette().color(QPalette::Disabled, role), QColor(255, 0, 0)) << name;
        EXPECT_EQ(w->palette().color(QPalette::Active, role), QColor(255, 0, 0)) << name;
    }
}

// A size chosen in the dialog and the size text that must be stored.
struct FontCase {
    const char* name;
    double chosen;
    const char* stored;
};

void PrintTo(const FontCase& c, std::ostream* os) { *os << c.chosen << " pt"; }

class PrefsFontSize : public PrefsTest, public ::testing::WithParamInterface<FontCase> {};

TEST_P(PrefsFontSize, RoundsTheChosenSizeHalfToEven) {
    planetPrefs& prefs = open();
    // The dialog answers italic true, so prefsFontItalics is written as "True" with a capital.
    fake.dialogs.fontAnswer = FontChoice{"DejaVu Sans", GetParam().chosen, true, false, 0};
    prefs.btnPrefsFont_Click();
    // 10.5 rounds down to the even 10 and 11.5 up to 12; 12.4 gives 12 and 9 stays 9.
    EXPECT_EQ(setting("prefsFontSize"), GetParam().stored);
    EXPECT_EQ(setting("prefsFont"), "DejaVu Sans");
    EXPECT_EQ(setting("prefsFontItalics"), "True");
    // The size box shows the rounded value too.
    EXPECT_EQ(control<QLineEdit>(prefs, "txtPrefsFontSize")->text().toStdString(), GetParam().stored);
}

INSTANTIATE_TEST_SUITE_P(Prefs, PrefsFontSize,
    ::testing::Values(FontCase{"TenAndAHalf", 10.5, "10"}, FontCase{"ElevenAndAHalf", 11.5, "12"},
                      FontCase{"Nine", 9, "9"}, FontCase{"TwelvePointFour", 12.4, "12"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PrefsTest, CancelledFontDialogRewritesTheOldValues) {
    // An empty stored font name, with size, italics and colour set.
    planetPrefs& prefs = open("prefsFont=\r\nprefsFontSize=9\r\nprefsFontItalics=false\r\nprefsFontColour=255\r\n");
    // Saved first, so only the cancelled dialog can enable Save again.
    prefs.btnSave_Click();
    // The record's font name is emptied, so the fallback name shows.
    gbl.prefsFont.clear();
    // No answer set, so the faked font dialog is cancelled.
    fake.dialogs.fontAnswer.reset();
    prefs.btnPrefsFont_Click();
    // The cancel still enables Save and writes the old values again: italics as "False" from the
    // stored false, colour 255.
    EXPECT_TRUE(control<QPushButton>(prefs, "btnSave")->isEnabled());
    EXPECT_EQ(setting("prefsFontSize"), "9");
    EXPECT_EQ(setting("prefsFontItalics"), "False");
    EXPECT_EQ(setting("prefsFontColour"), "255");
    // With no font name in the record, the box falls back to "arial".
    EXPECT_EQ(control<QLineEdit>(prefs, "txtPrefsFont")->text(), "arial");
}

}  // namespace
}  // namespace orrelis
