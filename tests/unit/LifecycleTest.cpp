/*
 * Drives the widget's start, reload, unhide and close sequence through the shared widget fixture.
 * Fakes stand in for message boxes, the process, the screen and the settings-file watch. Each test
 * writes a settings file with writeSettings and calls start(). It then checks the file's text, the
 * values in gbl, the timers and the planet form. The fake process counts event loops entered and
 * records exit codes, so a test can tell a normal start (one loop, no exit) from an early end. The
 * parameterised unhide suite passes raw arguments through keepRawArguments before start and resets
 * them in TearDown.
 */
#include "app/modMain.h"
#include "core/GlobalState.h"
#include "placement/Hiding.h"
#include "placement/frmTimer.h"
#include "platform/IniStore.h"
#include "prefs/planetPrefs.h"
#include "platform/CommandLine.h"
#include "support/WidgetFixture.h"
#include "widget/cfMain.h"
#include "widget/cwPlanet.h"

#include <QFile>

#include <cctype>

namespace orrelis {
namespace {

using Lifecycle = testing::WidgetFixture;

// With no settings file, start writes the file and sets gaugeSize to its default of 25. It raises
// no message box and still enters the event loop exactly once.
TEST_F(Lifecycle, FirstStartCreatesTheFileAndOpensThePreferences) {
    start();
    // The preferences window opens, writing its scheme and tab, and then
    // the first-run flag is cleared.
    QFile file(QString::fromStdString(settingsPath()));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The exact bytes are compared, so a change in section name, key order or CRLF line ends fails
    // here.
    EXPECT_EQ(file.readAll().toStdString(),
              "[Software\\Orrelis]\r\nskinTheme=dark\r\nlastSelectedTab=general\r\nfirstTimeRun=false\r\n");
    EXPECT_TRUE(preferencesVisible());
    EXPECT_EQ(gbl.gaugeSize, "25");
    EXPECT_EQ(gbl.firstTimeRun, "false");
    EXPECT_TRUE(fake.messageBox.calls.empty());
    EXPECT_EQ(fake.process.loopsEntered, 1);
}

TEST_F(Lifecycle, StartUpWatchesInsteadOfPollingAndShowsTheWidget) {
    // Position keys are stored with a blank after the equals sign, so start must read that form
    // back as the numbers 300 and 200.
    writeSettings("firstTimeRun=false\r\nmaximiseFormX= 300\r\nmaximiseFormY= 200\r\ngaugeSize=50\r\n");
    start();
    // The screen and the settings file notify here, so neither poll runs.
    EXPECT_FALSE(timers().settingsTimer.isActive());
    EXPECT_FALSE(timers().rotationTimer.isActive());
    EXPECT_EQ(fake.fileWatch.watched, settingsPath());
    EXPECT_TRUE(fake.screen.onChange);
    EXPECT_FALSE(timers().revealWidgetTimer.isActive());
    // Intervals are set even on timers left stopped: 6000 ms for settings, 2500 ms for rotation
    // and 5000 ms for the reveal.
    EXPECT_EQ(timers().settingsTimer.interval(), 6000);
    EXPECT_EQ(timers().rotationTimer.interval(), 2500);
    EXPECT_EQ(timers().revealWidgetTimer.interval(), 5000);
    ASSERT_TRUE(fMain().planetForm);
    EXPECT_EQ(fMain().planetForm->Left(), 300);
    EXPECT_EQ(fMain().planetForm->Top(), 200);
    EXPECT_EQ(fMain().planetForm->width(), 1200);
    EXPECT_EQ(fMain().planetForm->windowTitle(), "planet Widget");
    EXPECT_TRUE(fMain().planetForm->isVisible());
    // A gaugeSize of 50 gives a zoom of 0.5, and 60 gives 0.6 in the reload test, so the size is a
    // percentage divided by 100.
    EXPECT_DOUBLE_EQ(gbl.planetWidget->Zoom(), 0.5);
    EXPECT_EQ(setting("firstTimeRun"), "false");
}

TEST_F(Lifecycle, ReloadRebuildsFromTheFileWithoutASecondLoop) {
    writeSettings("firstTimeRun=false\r\ngaugeSize=30\r\n");
    // duringLoop runs inside the single event loop that start enters, so the reload happens as it
    // would in a running widget.
    fake.process.duringLoop = [this] {
        gbl.planetWidget->setHidden(true);
        timers().revealWidgetTimer.start();
        // This is written straight to the file and not to gbl, so a zoom of 0.6 can only come from
        // reload re-reading the file.
        ini::writeValue(settingsPath(), "Software\\Orrelis", "gaugeSize", "60");
        reloadWidget();
        EXPECT_DOUBLE_EQ(gbl.planetWidget->Zoom(), 0.6);
        EXPECT_FALSE(gbl.planetWidget->Hidden());
        EXPECT_FALSE(timers().revealWidgetTimer.isActive());
        EXPECT_EQ(gbl.widgetHidden, "0");
    };
    start();
    // Reload rebuilds in place, so the count stays at the one loop that start entered.
    EXPECT_EQ(fake.process.loopsEntered, 1);
}

TEST_F(Lifecycle, CloseSavesThePositionWithALeadingBlankAndEnds) {
    writeSettings("firstTimeRun=false\r\n");
    start();
    fMain().planetForm->Move(512, 40);
    Form_Unload();
    // setting() returns the value without the leading blank, while the raw file below keeps the
    // blank.
    EXPECT_EQ(setting("maximiseFormX"), "512");
    QFile file(QString::fromStdString(settingsPath()));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_NE(file.readAll().indexOf("maximiseFormX= 512\r\nmaximiseFormY= 40\r\n"), -1);
    EXPECT_EQ(fake.process.exitCodes, std::vector<int>{0});
    // Unload resets the form pointer, so no planet form outlives the close.
    EXPECT_FALSE(fMain().planetForm);
}

TEST_F(Lifecycle, UnhideArgumentIsExactAndCaseSensitive) {
    writeSettings("firstTimeRun=false\r\n");
    start();
    // A change of case, a slash, extra text before or after, and the empty string all fail the
    // exact match and leave the process running.
    for (const char* other : {"UNHIDE", "/unhide", "unhide x", " unhide", ""}) {
        handleUnhideMode(other);
        EXPECT_EQ(setting("unhide"), "") << other;
        EXPECT_TRUE(fake.process.exitCodes.empty()) << other;
    }
    handleUnhideMode("unhide");
    EXPECT_EQ(setting("unhide"), "true");
    EXPECT_EQ(fake.process.exitCodes, std::vector<int>{0});
}

TEST_F(Lifecycle, StartUpTurnsOnlyAnExactTrueFirstRunIntoFalse) {
    const std::pair<const char*, const char*> table[] = {
        {"true", "false"}, {"", "false"},  // empty takes its default "true"
        {"false", "false"}, {"True", "True"}, {"yes", "yes"}, {" true x", "true x"}};
    // Only the exact word true is changed to false. Other values are written back as read, with
    // leading blanks trimmed, so " true x" becomes "true x".
    for (const auto& [stored, written] : table) {
        writeSettings(std::string("firstTimeRun=") + stored + "\r\n");
        start();
        EXPECT_EQ(setting("firstTimeRun"), written) << stored;
        // Unloading between rounds lets the next start run from scratch against the newly written
        // file.
        unloadAllForms(false);
    }
}

struct UnhideCase {
    std::vector<const char*> arguments;  // after the program's name
    bool unhide;
};

// gtest uses this to print a parameter in failure messages.
void PrintTo(const UnhideCase& c, std::ostream* os) {
    *os << "arguments";
    for (const char* argument : c.arguments) *os << " \"" << argument << "\"";
    *os << (c.unhide ? ": an unhide request" : ": a normal start");
}

class UnhideMode : public testing::WidgetFixture, public ::testing::WithParamInterface<UnhideCase> {
protected:
    // Clears the kept arguments so later tests start as though none were given.
    void TearDown() override {
        keepRawArguments(0, nullptr);
        WidgetFixture::TearDown();
    }
};

TEST_P(UnhideMode, OnlyTheExactRawArgumentWritesTheRequestAndEndsBeforeAnyWindow) {
    const auto& [arguments, unhide] = GetParam();
    std::vector<const char*> argv = {"orrelis"};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    // The request holds only when "unhide" is the one raw argument after the program name, so
    // options placed before it still make a normal start.
    keepRawArguments(static_cast<int>(argv.size()), argv.data());
    writeSettings("firstTimeRun=false\r\nmaximiseFormX= 5000\r\n");
    start();
    EXPECT_EQ(setting("unhide"), unhide ? "true" : "");
    EXPECT_EQ(setting("maximiseFormX"), "5000");  // never rewritten
    EXPECT_EQ(fake.process.exitCodes, unhide ? std::vector<int>{0} : std::vector<int>{});
    EXPECT_EQ(static_cast<bool>(fMain().planetForm), !unhide);
    // An unhide request ends with code 0 before any window or event loop exists.
    EXPECT_EQ(fake.process.loopsEntered, unhide ? 0 : 1);
}

INSTANTIATE_TEST_SUITE_P(
    Lifecycle, UnhideMode,
    ::testing::Values(UnhideCase{std::vector<const char*>{"unhide"}, true},
                      UnhideCase{std::vector<const char*>{"-platform", "xcb", "unhide"}, false},
                      UnhideCase{std::vector<const char*>{"UNHIDE"}, false},
                      UnhideCase{std::vector<const char*>{"unhide", "x"}, false},
                      UnhideCase{std::vector<const char*>{" unhide"}, false},
                      UnhideCase{std::vector<const char*>{"un hide"}, false},
                      UnhideCase{std::vector<const char*>{}, false}),
    [](const auto& info) {
        // Test names may hold only letters, digits and underscores. Other characters become '_',
        // no arguments gives "none", and the index is appended, so {"-platform","xcb","unhide"} at
        // index 1 becomes "_platformxcbunhide_1".
        std::string name;
        for (const char* argument : info.param.arguments)
            for (const char* c = argument; *c; ++c) name += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
        return (name.empty() ? std::string("none") : name) + "_" + std::to_string(info.index);
    });

TEST_F(Lifecycle, LaterStartKeepsTheFirstRunFlag) {
    writeSettings("firstTimeRun=false\r\n");
    start();
    // Called after start, checkFirstTime neither rewrites a stored "false" nor changes a value
    // that is not exactly true.
    checkFirstTime();
    EXPECT_EQ(setting("firstTimeRun"), "false");
    gbl.firstTimeRun = "maybe";
    checkFirstTime();
    EXPECT_EQ(gbl.firstTimeRun, "maybe");
}

}  // namespace
}  // namespace orrelis
