/*
 * Tests hiding the planet widget and revealing it again. Each test writes a settings file, starts
 * the program through WidgetFixture, and then reads the shared gbl state, timers(), the settings
 * file and the fake platform. mnuHideWidget_Click hides the widget at opacity 0, writes
 * widgetHidden=1 and starts revealWidgetTimer. Each call of revealWidgetTimer_Timer adds one to
 * gbl.revealTickCount, and when the hiding time is used up the widget returns at its stored
 * opacity, the timer stops and widgetHidden=0 is written. Most tests call the handlers directly
 * rather than wait for the real timer.
 */
#include "core/GlobalState.h"
#include "menu/MenuCommands.h"
#include "placement/Hiding.h"
#include "placement/frmTimer.h"
#include "platform/IniStore.h"
#include "support/WidgetFixture.h"
#include "widget/cwPlanet.h"

#include <QFile>
#include <QTest>

namespace orrelis {
namespace {

class Hiding : public testing::WidgetFixture {
protected:
    // The settings always begin with firstTimeRun=false, and the given lines must carry their own
    // CRLF endings.
    void startWith(const std::string& lines) {
        writeSettings("firstTimeRun=false\r\n" + lines);
        start();
    }
    // Ticks until the planet shows again; the number of ticks it took.
    int ticksUntilRevealed(int limit) {
        for (int tick = 1; tick <= limit; ++tick) {
            revealWidgetTimer_Timer();
            if (!gbl.planetWidget->Hidden()) return tick;
        }
        // -1 means the planet was still hidden after limit ticks.
        return -1;
    }
};

TEST_F(Hiding, HidingTimesMapToMinutes) {
    startWith("");
    // The hidingTime text selects the minutes: "0" to "5" give 1, 5, 10, 20, 30 and 60, while "6"
    // and the padded " 1" both end up at 60.
    const std::pair<const char*, int> table[] = {{"0", 1},  {"1", 5},  {"2", 10}, {"3", 20},
                                                 {"4", 30}, {"5", 60}, {"6", 60}, {" 1", 60}};
    for (const auto& [text, minutes] : table) {
        gbl.hidingTime = text;
        setHidingTime();
        EXPECT_EQ(gbl.minutesToHide, minutes) << text;
    }
}

TEST_F(Hiding, HideWritesTheFlagAndTheTimerBringsItBack) {
    startWith("hidingTime=0\r\nopacity=90\r\n");
    mnuHideWidget_Click();
    EXPECT_TRUE(gbl.planetWidget->Hidden());
    EXPECT_DOUBLE_EQ(gbl.planetWidget->opacity(), 0);
    EXPECT_TRUE(timers().revealWidgetTimer.isActive());
    EXPECT_EQ(setting("widgetHidden"), "1");
    EXPECT_TRUE(fake.sound.played.empty());

    // hidingTime 0 is one minute, which takes twelve calls of the tick handler; opacity=90 comes
    // back as 0.9, and the count returns to 0 for the next hide.
    EXPECT_EQ(ticksUntilRevealed(100), 12);
    EXPECT_DOUBLE_EQ(gbl.planetWidget->opacity(), 0.9);
    EXPECT_FALSE(timers().revealWidgetTimer.isActive());
    EXPECT_EQ(setting("widgetHidden"), "0");
    EXPECT_EQ(gbl.revealTickCount, 0);
}

TEST_F(Hiding, AnHourIs720Ticks) {
    startWith("hidingTime=5\r\n");
    mnuHideWidget_Click();
    // Sixty minutes at twelve ticks per minute.
    EXPECT_EQ(ticksUntilRevealed(1000), 720);
}

TEST_F(Hiding, UnknownTimeLastsOneTick) {
    startWith("hidingTime=9\r\n");
    mnuHideWidget_Click();
    EXPECT_EQ(ticksUntilRevealed(10), 1);
}

TEST_F(Hiding, HidingAgainKeepsTheCount) {
    startWith("hidingTime=0\r\n");
    mnuHideWidget_Click();
    for (int i = 0; i < 5; ++i) revealWidgetTimer_Timer();
    mnuHideWidget_Click();
    // A second hide does not reset the count, so only 12 − 5 = 7 more ticks are needed.
    EXPECT_EQ(gbl.revealTickCount, 5);
    EXPECT_EQ(ticksUntilRevealed(100), 7);
}

TEST_F(Hiding, UnhideRequestShowsThePlanetAndTheTimerFinishesLater) {
    startWith("hidingTime=0\r\n");
    mnuHideWidget_Click();
    revealWidgetTimer_Timer();
    // Writes the request into the settings file as another running copy would; settingsTimer_Timer
    // takes it by deleting the key.
    ini::writeValue(settingsPath(), "Software\\Orrelis", "unhide", "true");
    settingsTimer_Timer();
    EXPECT_FALSE(gbl.planetWidget->Hidden());
    EXPECT_EQ(setting("unhide"), "");
    EXPECT_TRUE(timers().revealWidgetTimer.isActive());
    EXPECT_EQ(gbl.widgetHidden, "0") << "the record says what the screen shows";
    EXPECT_EQ(setting("widgetHidden"), "0");
    // The tick before the request plus these eleven make the twelve of a one-minute hide; the
    // timer then stops, and widgetHidden stays 0.
    for (int i = 0; i < 11; ++i) revealWidgetTimer_Timer();
    EXPECT_FALSE(timers().revealWidgetTimer.isActive());
    EXPECT_EQ(setting("widgetHidden"), "0");
}

TEST_F(Hiding, TwoRequestsArrivingTogetherAreOneAndTakenOnce) {
    startWith("");
    ini::writeValue(settingsPath(), "Software\\Orrelis", "unhide", "true");
    ini::writeValue(settingsPath(), "Software\\Orrelis", "unhide", "true");
    QFile file(QString::fromStdString(settingsPath()));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The second write replaces the first line instead of adding another, so a single take empties
    // the request.
    EXPECT_EQ(file.readAll().count("unhide=true"), 1);
    gbl.planetWidget->setHidden(true);
    settingsTimer_Timer();
    EXPECT_FALSE(gbl.planetWidget->Hidden());
    gbl.planetWidget->setHidden(true);
    settingsTimer_Timer();  // nothing left to take
    EXPECT_TRUE(gbl.planetWidget->Hidden());
}

TEST_F(Hiding, TheRealTimerRevealsTheWidget) {
    startWith("hidingTime=0\r\nopacity=60\r\n");
    timers().revealWidgetTimer.setInterval(2);  // twelve ticks, quickly
    mnuHideWidget_Click();
    ASSERT_TRUE(gbl.planetWidget->Hidden());
    // qWaitFor keeps processing events for up to five seconds, which lets the real timer fire its
    // twelve ticks.
    EXPECT_TRUE(QTest::qWaitFor([] { return !gbl.planetWidget->Hidden(); }, 5000));
    EXPECT_DOUBLE_EQ(gbl.planetWidget->opacity(), 0.6);
    EXPECT_FALSE(timers().revealWidgetTimer.isActive());
    EXPECT_EQ(setting("widgetHidden"), "0");
}

TEST_F(Hiding, AStartAlwaysShowsTheWidget) {
    startWith("widgetHidden=1\r\n");
    // A widgetHidden=1 left in the settings is cleared at start, and no reveal countdown is
    // started.
    EXPECT_EQ(gbl.widgetHidden, "0");
    EXPECT_FALSE(gbl.planetWidget->Hidden());
    EXPECT_FALSE(timers().revealWidgetTimer.isActive());
}

}  // namespace
}  // namespace orrelis
