/*
 * Runs the whole program through WidgetFixture. Each test writes a settings file, starts the
 * program, and checks how the values reach gbl.planetWidget, the menu and the planet's Form. The
 * fake platform records window-manager requests, shell opens and runs, and message boxes, and it
 * provides the screen and environment. Mouse tests call fMain's planetForm handlers directly with
 * a button, a shift state and coordinates, then read back the form's place and the saved settings.
 * Several table tests unload all forms between rounds before they start again.
 */
#include "core/GlobalState.h"
#include "app/modMain.h"
#include "menu/menuForm.h"
#include "platform/IniStore.h"
#include "platform/Toolkit.h"
#include "support/WidgetFixture.h"
#include "widget/WidgetSettings.h"
#include "widget/cfMain.h"
#include "widget/cwPlanet.h"

#include <QApplication>
#include <QFile>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QTest>

#include <algorithm>

#include <functional>
#include <tuple>

namespace orrelis {
namespace {

class WidgetWindow : public testing::WidgetFixture {
protected:
    // Every start writes firstTimeRun=false ahead of the test's own lines, each line ending in
    // \r\n. form is then taken from fMain and checked to be non-null.
    void startWith(const std::string& lines) {
        writeSettings("firstTimeRun=false\r\n" + lines);
        start();
        form = fMain().planetForm.get();
        ASSERT_NE(form, nullptr);
    }
    menuForm& menu() { return menuForm::instance(); }
    // form stays null until startWith runs. Tests that call start() directly must fetch it again
    // after each start.
    toolkit::Form* form = nullptr;
};

TEST_F(WidgetWindow, DefaultsApplied) {
    startWith("");
    EXPECT_DOUBLE_EQ(gbl.planetWidget->Zoom(), 0.25);
    EXPECT_EQ(gbl.planetWidget->ZoomDirection(), "down");
    EXPECT_DOUBLE_EQ(gbl.planetWidget->opacity(), 1.0);
    EXPECT_TRUE(menu().mnuTurnFunctionsOn->isChecked());
    EXPECT_FALSE(menu().mnuSwitchOff->isChecked());
    EXPECT_FALSE(menu().mnuEditWidget->isVisible());
    EXPECT_FALSE(menu().mnuLockWidget->isChecked());
    EXPECT_FALSE(gbl.planetWidget->Locked());
    EXPECT_FALSE(form->showInTaskbar());
    EXPECT_EQ(form->level(), toolkit::Form::Level::Normal);
    EXPECT_EQ(gbl.planetWidget->Widget().ToolTip, "Use CTRL+mouse scrollwheel up/down to resize.");
    EXPECT_EQ(menu().mnuHideWidget->text(), "Hide Widget for 1 min.");
}

TEST_F(WidgetWindow, SettingsReachWidgetMenuAndWindow) {
    startWith("gaugeSize=80\r\nscrollWheelDirection=0\r\nopacity=50\r\ngaugeFunctions=0\r\n"
              "debug=1\r\ndefaultEditor=/home/me/planet.vbp\r\npreventDragging=yes\r\nshowTaskbar=1\r\n"
              "windowLevel=2\r\nenableTooltips=0\r\nhidingTime=5\r\nprefsFont=DejaVu Sans\r\nprefsFontSize=11\r\n");
    // Each value arrives by its own path. gaugeSize 80 becomes zoom 0.8, opacity 50 becomes 0.5,
    // windowLevel 2 gives Above, and hidingTime 5 shows as 60 minutes in the menu caption.
    EXPECT_DOUBLE_EQ(gbl.planetWidget->Zoom(), 0.8);
    EXPECT_EQ(gbl.planetWidget->ZoomDirection(), "up");
    EXPECT_DOUBLE_EQ(gbl.planetWidget->opacity(), 0.5);
    EXPECT_TRUE(menu().mnuSwitchOff->isChecked());
    EXPECT_FALSE(menu().mnuTurnFunctionsOn->isChecked());
    EXPECT_TRUE(menu().mnuEditWidget->isVisible());
    EXPECT_EQ(menu().mnuEditWidget->text(), "Edit Widget using /home/me/planet.vbp");
    EXPECT_TRUE(menu().mnuLockWidget->isChecked());
    EXPECT_TRUE(gbl.planetWidget->Locked());
    EXPECT_TRUE(form->showInTaskbar());
    EXPECT_EQ(form->level(), toolkit::Form::Level::Above);
    EXPECT_EQ(gbl.planetWidget->Widget().ToolTip, "");
    EXPECT_EQ(toolkit::tooltip().Widget().Font.family(), "DejaVu Sans");
    EXPECT_DOUBLE_EQ(toolkit::tooltip().Widget().Font.pointSizeF(), 11);
    EXPECT_EQ(menu().mnuHideWidget->text(), "Hide Widget for 60 min.");
}

TEST_F(WidgetWindow, UnknownHidingTimeKeepsTheDesignCaption) {
    startWith("hidingTime=9\r\n");
    // hidingTime 9 is not a known choice, so minutesToHide stays 0 and the menu item keeps its
    // plain caption.
    EXPECT_EQ(gbl.minutesToHide, 0);
    EXPECT_EQ(menu().mnuHideWidget->text(), "Hide Widget");
}

// The window-manager requests the planet's form received, in order.
std::vector<testing::FakeWindowManager::Event> eventsFor(const testing::FakePlatform& fake, const QWidget* form) {
    // Only the planet form's requests are kept, in the order the fake received them, so requests
    // for other forms cannot shift the indexes the tests read.
    std::vector<testing::FakeWindowManager::Event> events;
    for (const auto& event : fake.windowManager.events)
        if (event.window == form) events.push_back(event);
    return events;
}

// A window manager takes the window's size at the map: the window shows
// at the planet's size from gaugeSize, shaped to the planet, not resized
// after it.
TEST_F(WidgetWindow, ShowsAtThePlanetsSizeAndShape) {
    // What the planet's window is when it shows, and still is at its first
    // paint (which comes with the expose after the map).
    struct AtShow : QObject {
        QSize size;
        QRegion shape;
        bool painted = false;
        // Only the planet's Form is watched, picked by its title. Its size is taken at the first
        // Show and its shape at the first Paint. Returning false lets every event still reach its
        // target.
        bool eventFilter(QObject* watched, QEvent* event) override {
            auto* shown = qobject_cast<toolkit::Form*>(watched);
            if (!shown || shown->windowTitle() != "planet Widget") return false;
            if (event->type() == QEvent::Show && size.isEmpty()) size = shown->size();
            if (event->type() == QEvent::Paint && !painted) {
                painted = true;
                shape = shown->shape();
            }
            return false;
        }
    };
    // Two gauge sizes make sure the size at Show follows the setting rather than one fixed size.
    for (const char* gauge : {"40", "120"}) {
        AtShow seen;
        qApp->installEventFilter(&seen);
        startWith(std::string("gaugeSize=") + gauge + "\r\n");
        ASSERT_TRUE(QTest::qWaitFor([&] { return seen.painted; }, 3000)) << gauge;
        qApp->removeEventFilter(&seen);
        EXPECT_EQ(seen.size, form->size()) << gauge;
        EXPECT_NE(seen.size, QSize(1200, 1200)) << gauge;
        // The shape recorded at the first paint must already cover the middle of the planet's
        // picture.
        EXPECT_TRUE(seen.shape.contains(gbl.planetWidget->pictureRect().center().toPoint())) << gauge;
    }
}

TEST_F(WidgetWindow, WindowLevels) {
    startWith("");
    struct Case {
        const char* value;
        toolkit::Form::Level level;
        bool below, above, raised;
    };
    const Case table[] = {
        {"0", toolkit::Form::Level::Below, true, false, false},
        {"2", toolkit::Form::Level::Above, false, true, false},
        {"7", toolkit::Form::Level::Above, false, true, false},  // any other value changes nothing
        {"1", toolkit::Form::Level::Normal, false, false, true},
        {"x", toolkit::Form::Level::Below, true, false, false},
        {"1", toolkit::Form::Level::Normal, false, false, true},  // raised again each time
    };
    // The rows run in order and the level carries from one row to the next. That is why "7", which
    // changes nothing, is expected to stay Above after "2".
    for (const Case& c : table) {
        fake.windowManager.events.clear();
        gbl.windowLevel = c.value;
        setWindowZordering();
        EXPECT_EQ(form->level(), c.level) << c.value;
        const auto events = eventsFor(fake, form);
        // A value that changes nothing must also send no request for the form.
        if (std::string(c.value) == "7") {
            EXPECT_TRUE(events.empty());
            continue;
        }
        ASSERT_FALSE(events.empty()) << c.value;
        EXPECT_EQ(events[0].what, "hints");
        EXPECT_EQ(events[0].hints.below, c.below) << c.value;
        EXPECT_EQ(events[0].hints.above, c.above) << c.value;
        // A raise follows the hints only when the level is Normal.
        EXPECT_EQ(events.size() == 2 && events[1].what == "raise", c.raised) << c.value;
    }
}

TEST_F(WidgetWindow, NormalLevelRaisesAtEveryApplyAndAnEmptyLevelIsNeverBelow) {
    startWith("");  // no windowLevel: its default "1" comes with the settings
    const auto events = eventsFor(fake, form);
    ASSERT_FALSE(events.empty());
    // None of the hints sent during startup may ask for Below, including any sent before the
    // default value is applied.
    for (const auto& event : events)
        if (event.what == "hints") {
            EXPECT_FALSE(event.hints.below);
        }
    EXPECT_EQ(events.back().what, "raise");
    fake.windowManager.events.clear();
    adjustMainControls();  // as the preferences' Save does
    ASSERT_FALSE(eventsFor(fake, form).empty());
    // Applying the controls again ends with another raise.
    EXPECT_EQ(eventsFor(fake, form).back().what, "raise");
}

TEST_F(WidgetWindow, FontSizeIsReadLenientlyWithoutAMessage) {
    // Text with no number, zero, a negative size or empty text all give 8 points. "12pt" gives its
    // leading number, 12.
    const std::pair<const char*, double> table[] = {
        {"11", 11}, {"12pt", 12}, {"big", 8}, {"0", 8}, {"-3", 8}, {"", 8}};
    for (const auto& [text, size] : table) {
        writeSettings(std::string("firstTimeRun=false\r\nprefsFontSize=") + text + "\r\n");
        start();
        EXPECT_TRUE(fake.messageBox.calls.empty()) << text;
        EXPECT_DOUBLE_EQ(toolkit::tooltip().Widget().Font.pointSizeF(), size) << text;
        // The forms are unloaded so the next start builds them fresh.
        unloadAllForms(false);
    }
}

TEST_F(WidgetWindow, OpacityOutsideTwentyToAHundredTakesItsDefault) {
    // Only 20 to 100 percent is taken, and surrounding blanks are allowed, so " 75 " gives 0.75. A
    // trailing percent sign, an exponent or anything out of range gives 1.0.
    const std::pair<const char*, double> table[] = {
        {"50", 0.5},  {"20", 0.2}, {"100", 1.0}, {" 75 ", 0.75}, {"abc", 1.0}, {"-1", 1.0},
        {"0", 1.0},   {"19", 1.0}, {"101", 1.0}, {"50%", 1.0},   {"1e12", 1.0}};
    for (const auto& [text, opacity] : table) {
        writeSettings(std::string("firstTimeRun=false\r\nopacity=") + text + "\r\n");
        start();
        EXPECT_DOUBLE_EQ(gbl.planetWidget->opacity(), opacity) << text;
        unloadAllForms(false);
    }
}

TEST_F(WidgetWindow, OtherValuesAreTakenAsTheyAre) {
    // A gauge size of letters converts to 0, which the planet raises to its
    // minimum; any taskbar value but "0" shows the button.
    const std::tuple<const char*, double, bool> table[] = {
        {"gaugeSize=abc\r\nshowTaskbar=0\r\n", 0.05, false},
        {"gaugeSize=abc\r\nshowTaskbar=2\r\n", 0.05, true},
        {"gaugeSize=40\r\nshowTaskbar=no\r\n", 0.4, true},
        {"gaugeSize=40\r\nshowTaskbar=00\r\n", 0.4, true},
        {"gaugeSize=40\r\nshowTaskbar=\r\n", 0.4, false},
    };
    for (const auto& [lines, zoom, taskbar] : table) {
        writeSettings(std::string("firstTimeRun=false\r\n") + lines);
        start();
        // start() builds a new planet form, so the pointer is read again in each round.
        form = fMain().planetForm.get();
        EXPECT_DOUBLE_EQ(gbl.planetWidget->Zoom(), zoom) << lines;
        EXPECT_EQ(form->showInTaskbar(), taskbar) << lines;
        unloadAllForms(false);
    }
}

TEST_F(WidgetWindow, HugeStoredPositionIsHeldOnTheScreen) {
    startWith("maximiseFormX=1e12\r\nmaximiseFormY=-1e12\r\n");
    // The fake screen is 1920 wide. An x of 1e12 ends 150 short of its right edge, and a y of
    // -1e12 ends at the top.
    EXPECT_EQ(form->Left(), 1920 - 150);
    EXPECT_EQ(form->Top(), 0);
}

TEST_F(WidgetWindow, DragMovesByTheAnchorAndSavesWithALeadingBlank) {
    startWith("maximiseFormX= 100\r\nmaximiseFormY= 100\r\n");
    // Button 0 at (70, 80) sets the anchor. Button 1 at (170, 130) is 100 right and 50 down, so
    // the form moves from (100, 100) to (200, 150).
    fMain().planetForm_MouseMove(0, 0, 70, 80);
    fMain().planetForm_MouseMove(1, 0, 170, 130);
    EXPECT_EQ(form->Left(), 200);
    EXPECT_EQ(form->Top(), 150);
    fMain().planetForm_MouseUp(1, 0, 170, 130);
    // The saved values keep the leading blank, and the file line is written as "maximiseFormX=
    // 200".
    EXPECT_EQ(gbl.maximiseFormX, " 200");
    EXPECT_EQ(gbl.maximiseFormY, " 150");
    EXPECT_EQ(setting("maximiseFormX"), "200");  // the reader strips the blank
    EXPECT_EQ(setting("maximiseFormY"), "150");
    QFile file(QString::fromStdString(settingsPath()));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_NE(file.readAll().indexOf("maximiseFormX= 200\r\nmaximiseFormY= 150\r\n"), -1);
}

TEST_F(WidgetWindow, DragHandedToTheWindowManagerSavesWhereTheWindowStops) {
    startWith("maximiseFormX= 100\r\nmaximiseFormY= 100\r\n");
    fake.windowManager.offersMove = true;
    fake.windowManager.events.clear();
    // The press at (70, 80) sets the anchor. The move to (80, 85) is 10 right and 5 down, which
    // takes the form from (100, 100) to (110, 105).
    fMain().planetForm_MouseDown(1, 0, 70, 80);
    fMain().planetForm_MouseMove(1, 0, 80, 85);
    // The first step is ours; the manager's move starts from the pointer
    // as it is then, on the screen.
    EXPECT_EQ(form->Left(), 110);
    EXPECT_EQ(form->Top(), 105);
    ASSERT_EQ(fake.windowManager.events.size(), 1u);
    EXPECT_EQ(fake.windowManager.events[0].what, "move");
    EXPECT_EQ(fake.windowManager.events[0].pointer, QPoint(180, 185));
    // Motion reported while the manager moves the window is stale.
    fMain().planetForm_MouseMove(1, 0, 300, 300);
    EXPECT_EQ(form->Left(), 110);
    EXPECT_EQ(fake.windowManager.events.size(), 1u);
    // Where the manager puts it is saved once it stands still, even
    // without a button release.
    form->Move(400, 250);
    EXPECT_EQ(setting("maximiseFormX"), "100");
    // The place is written only once the window stands still, so the setting still reads 100 right
    // after the Move and is then polled.
    ASSERT_TRUE(QTest::qWaitFor([this] { return setting("maximiseFormX") == "400"; }, 3000));
    EXPECT_EQ(setting("maximiseFormY"), "250");
    // A release seen at the end waits for the last place too.
    fMain().planetForm_MouseUp(1, 0, 0, 0);
    form->Move(420, 260);
    ASSERT_TRUE(QTest::qWaitFor([this] { return setting("maximiseFormX") == "420"; }, 3000));
    // After a new press the program moves the window again if the manager
    // will not.
    fake.windowManager.offersMove = false;
    fMain().planetForm_MouseDown(1, 0, 70, 80);
    fMain().planetForm_MouseMove(1, 0, 90, 90);
    // The program moves the form by (20, 10) from (420, 260), giving (440, 270).
    EXPECT_EQ(form->Left(), 440);
    EXPECT_EQ(form->Top(), 270);
}

TEST_F(WidgetWindow, OnlyTheLeftButtonDragIsHandedToTheWindowManager) {
    startWith("maximiseFormX= 100\r\nmaximiseFormY= 100\r\n");
    fake.windowManager.offersMove = true;
    fake.windowManager.events.clear();
    fMain().planetForm_MouseDown(4, 0, 70, 80);
    fMain().planetForm_MouseMove(4, 0, 80, 85);
    fMain().planetForm_MouseMove(4, 0, 80, 85);  // the pointer moved on with the window
    EXPECT_TRUE(fake.windowManager.events.empty());
    // Both reports at (80, 85) move the form by (10, 5) each, so it goes from 100 to 120 and to
    // 110. The anchor is kept relative to the form, not to the screen.
    EXPECT_EQ(form->Left(), 120);
    EXPECT_EQ(form->Top(), 110);
}

TEST_F(WidgetWindow, WindowIsThePlanetsSizeAndAResizeKeepsItsCorner) {
    struct Case {
        const char* gauge;
        QSize size;
    };
    // The planet's square reaches (15 + 570) x (27 + 570) units times the zoom.
    const Case table[] = {{"25", {147, 150}}, {"5", {30, 30}}, {"120", {702, 717}}, {"33", {194, 198}}};
    // Sizes round up. For gauge 33, 585 × 0.33 = 193.05 gives 194, and 597 × 0.33 = 197.01 gives
    // 198.
    for (const Case& c : table) {
        SCOPED_TRACE(c.gauge);
        startWith(std::string("maximiseFormX= 1000\r\nmaximiseFormY= 700\r\ngaugeSize=") + c.gauge + "\r\n");
        EXPECT_EQ(form->size(), c.size);
        EXPECT_EQ(QPoint(form->Left(), form->Top()), QPoint(1000, 700));
    }
    // At zoom 0.5, 292.5 and 298.5 round up to 293 by 299, and the top-left corner stays at (1000,
    // 700).
    gbl.planetWidget->setZoom(0.5);
    EXPECT_EQ(form->size(), QSize(293, 299));
    EXPECT_EQ(QPoint(form->Left(), form->Top()), QPoint(1000, 700));
}

TEST_F(WidgetWindow, NoTaskbarButtonMakesAUtilityWindowBeforeItShows) {
    for (const char* taskbar : {"0", "1", ""}) {
        SCOPED_TRACE(taskbar);
        fake.windowManager.events.clear();
        startWith(std::string("showTaskbar=") + taskbar + "\r\n");
        const bool button = std::string(taskbar) == "1";
        // The first hints request for the form is found, so the window type is checked as the
        // window is made, not after later changes.
        auto first = std::find_if(fake.windowManager.events.begin(), fake.windowManager.events.end(),
                                  [this](const auto& e) { return e.window == form && e.what == "hints"; });
        ASSERT_NE(first, fake.windowManager.events.end());
        EXPECT_EQ(first->hints.utility, !button);
        EXPECT_EQ(first->hints.skipTaskbar, !button);
        EXPECT_TRUE(form->testAttribute(Qt::WA_ShowWithoutActivating));
    }
}

TEST_F(WidgetWindow, ADragUpdatesTheProportionalPlace) {
    startWith("widgetPosition=1\r\nmaximiseFormX= 960\r\nmaximiseFormY= 270\r\n");
    // The drag takes the form from (960, 270) to (480, 540), which is 25% of 1920 and 50% of 1080.
    // After the screen becomes 1080 by 1920, the form sits at 25% of 1080 and 50% of 1920.
    fMain().planetForm_MouseMove(0, 0, 10, 10);
    fMain().planetForm_MouseMove(1, 0, -470, 280);  // to (480, 540)
    fMain().planetForm_MouseUp(1, 0, -470, 280);
    EXPECT_EQ(gbl.hLocationPercPrefValue, "25");
    EXPECT_EQ(gbl.vLocationPercPrefValue, "50");
    fake.screen.resize(1080, 1920);
    EXPECT_EQ(form->Left(), 270);
    EXPECT_EQ(form->Top(), 960);
}

TEST_F(WidgetWindow, LockedWidgetNeitherMovesNorWrites) {
    startWith("maximiseFormX= 100\r\nmaximiseFormY= 100\r\npreventDragging=1\r\n");
    fMain().planetForm_MouseMove(0, 0, 70, 80);
    fMain().planetForm_MouseMove(1, 0, 170, 130);
    fMain().planetForm_MouseUp(1, 0, 170, 130);
    EXPECT_EQ(form->Left(), 100);
    // gbl keeps "100" without the blank, as the reader returned it, because no save happened.
    EXPECT_EQ(gbl.maximiseFormX, "100");  // as read: nothing was saved
    EXPECT_EQ(setting("maximiseFormX"), "100");
}

TEST_F(WidgetWindow, IgnoreMouseStopsDraggingButStillSaves) {
    startWith("maximiseFormX= 300\r\nmaximiseFormY= 400\r\nignoreMouse=1\r\n");
    form->Move(-20, 110);  // somewhere the file does not say
    fMain().planetForm_MouseMove(0, 0, 70, 80);
    fMain().planetForm_MouseMove(1, 0, 170, 130);
    fMain().planetForm_MouseUp(1, 0, 170, 130);
    // The drag does not move the form. The mouse-up still saves where the form already is, which
    // here is the place set by Move.
    EXPECT_EQ(form->Left(), -20);
    EXPECT_EQ(form->Top(), 110);
    EXPECT_EQ(setting("maximiseFormX"), "-20");
    EXPECT_EQ(setting("maximiseFormY"), "110");
}

// profile becomes USERPROFILE in the fake environment, and command is written as dblClickCommand.
// An empty words list means nothing may run.
struct CommandCase {
    const char* name;
    const char* profile;
    const char* command;
    std::vector<std::string> words;
};

// Lets gtest print a failing case by its name and text.
void PrintTo(const CommandCase& c, std::ostream* os) {
    *os << c.name << " (command \"" << c.command << "\", profile \"" << c.profile << "\")";
}

class DoubleClickCommand : public WidgetWindow, public ::testing::WithParamInterface<CommandCase> {};

// The command is split into words first, and only the lower-case tokens are replaced afterwards. A
// profile containing a space or an apostrophe therefore stays one word, and %USERPROFILE% is left
// as it is.
TEST_P(DoubleClickCommand, SplitsFirstThenPutsInTheLowerCaseTokens) {
    const CommandCase& c = GetParam();
    fake.environment.values = {{"USERPROFILE", c.profile}, {"SYSTEMROOT", "/sys"}};
    startWith(std::string("dblClickCommand=") + c.command + "\r\nopenFile=/home/me/a.txt\r\n");
    // A shift state of 0 runs the command instead of opening the file.
    fMain().planetForm_DblClick(0);
    EXPECT_TRUE(fake.shell.calls.empty());
    ASSERT_EQ(fake.shell.runs.size(), c.words.empty() ? 0u : 1u);
    if (c.words.empty()) return;
    EXPECT_EQ(fake.shell.runs[0].words, c.words);
    EXPECT_EQ(fake.shell.runs[0].folder, ORRELIS_SOURCE_DIR);
}

INSTANTIATE_TEST_SUITE_P(
    WidgetWindow, DoubleClickCommand,
    ::testing::Values(
        CommandCase{"Tokens", "/home/me", "%userprofile%/run.sh %systemroot% %USERPROFILE%",
                    {"/home/me/run.sh", "/sys", "%USERPROFILE%"}},
        CommandCase{"ProfileWithASpace", "/home/my self", "%userprofile%/run.sh --in %userprofile%",
                    {"/home/my self/run.sh", "--in", "/home/my self"}},
        CommandCase{"ProfileWithAnApostrophe", "/home/o'neil", "%userprofile%/run.sh '%userprofile%/a b'",
                    {"/home/o'neil/run.sh", "/home/o'neil/a b"}},
        CommandCase{"QuotedArgumentsStayWhole", "/home/me", "notify-send \"two words\" x",
                    {"notify-send", "two words", "x"}},
        CommandCase{"OpenQuoteRunsNothing", "/home/me", "run 'oops", {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(WidgetWindow, ShiftHeldAtTheDoubleClickOpensTheFile) {
    startWith("dblClickCommand=xterm\r\nopenFile=/home/me/%userprofile%.txt\r\n");
    struct Case {
        const char* name;
        int keyBefore, shiftBefore;  // a key-down before the double-click (0: none)
        int shiftAtClick;
        bool opensFile;
    };
    // The shift state at the click is a bit mask: 1 is shift, 2 is ctrl and 3 is both. The file
    // opens only when the shift bit is set at the click. A shift key-down sent earlier through
    // getkeypress counts only if shift is still held then.
    const Case table[] = {
        {"plain", 0, 0, 0, false},
        {"shift held", 0, 0, 1, true},
        {"shift and ctrl held", 0, 0, 3, true},
        {"ctrl held", 0, 0, 2, false},
        {"ctrl pressed earlier, for the wheel", 17, 2, 0, false},
        {"shift pressed earlier and let go", 16, 1, 0, false},
        {"shift pressed earlier and still held", 16, 1, 1, true},
    };
    for (const Case& c : table) {
        fake.shell.calls.clear();
        fake.shell.runs.clear();
        if (c.keyBefore) getkeypress(c.keyBefore, c.shiftBefore);
        fMain().planetForm_DblClick(c.shiftAtClick);
        if (c.opensFile) {
            ASSERT_EQ(fake.shell.calls.size(), 1u) << c.name;
            EXPECT_EQ(fake.shell.calls[0].verb, "Open");
            // The file path is opened as written, with its %userprofile% token not replaced.
            EXPECT_EQ(fake.shell.calls[0].target, "/home/me/%userprofile%.txt");
            EXPECT_TRUE(fake.shell.runs.empty()) << c.name;
        } else {
            EXPECT_TRUE(fake.shell.calls.empty()) << c.name;
            ASSERT_EQ(fake.shell.runs.size(), 1u) << c.name;
            EXPECT_EQ(fake.shell.runs[0].words, std::vector<std::string>{"xterm"});
        }
        // The shift flag is cleared after every double-click, so each row starts with shift up.
        EXPECT_FALSE(gbl.shiftKeyDown) << c.name;
    }
}

TEST_F(WidgetWindow, TheFormPassesTheModifiersOfTheDoubleClick) {
    startWith("dblClickCommand=xterm\r\nopenFile=/home/me/a.txt\r\n");
    for (const auto& [modifiers, opens] : {std::pair{Qt::ShiftModifier, true}, std::pair{Qt::NoModifier, false}}) {
        fake.shell.calls.clear();
        fake.shell.runs.clear();
        QMouseEvent click(QEvent::MouseButtonDblClick, QPointF(70, 70), QPointF(70, 70), Qt::LeftButton,
                          Qt::LeftButton, modifiers);
        // A real double-click event on the form carries its modifiers to the handler. With Shift
        // the file opens; without it the command runs.
        QApplication::sendEvent(form, &click);
        EXPECT_EQ(fake.shell.calls.size(), opens ? 1u : 0u);
        EXPECT_EQ(fake.shell.runs.size(), opens ? 0u : 1u);
    }
}

TEST_F(WidgetWindow, EmptyCommandDoesNothingEvenWithShift) {
    startWith("dblClickCommand=   \r\nopenFile=/home/me/a.txt\r\n");
    // A command made only of blanks runs nothing, and shift does not open the file either.
    fMain().planetForm_DblClick(1);
    EXPECT_TRUE(fake.shell.calls.empty());
    EXPECT_TRUE(fake.shell.runs.empty());
}

TEST_F(WidgetWindow, F5AndTheMenuReloadFromTheEventLoop) {
    const std::pair<const char*, std::function<void()>> table[] = {
        {"F5", [] {
             QKeyEvent key(QEvent::KeyPress, Qt::Key_F5, Qt::NoModifier);
             QApplication::sendEvent(fMain().planetForm.get(), &key);
         }},
        {"menu", [] { menuForm::instance().menuRestart->trigger(); }},
    };
    for (const auto& [name, reload] : table) {
        startWith("gaugeSize=30\r\n");
        // gaugeSize is changed in the file after startup, so the zoom after the reload shows
        // whether the file was read again.
        ini::writeValue(settingsPath(), "Software\\Orrelis", "gaugeSize", "45");
        const cwPlanet* before = gbl.planetWidget;
        reload();
        // Nothing is deleted under the running handler...
        EXPECT_EQ(gbl.planetWidget, before) << name;
        EXPECT_DOUBLE_EQ(gbl.planetWidget->Zoom(), 0.3) << name;
        // ...the rebuild comes from the loop.
        QCoreApplication::sendPostedEvents();
        EXPECT_DOUBLE_EQ(gbl.planetWidget->Zoom(), 0.45) << name;
        unloadAllForms(false);
    }
}

}  // namespace
}  // namespace orrelis
