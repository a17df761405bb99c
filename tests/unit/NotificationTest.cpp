// Screen changes and the "unhide" request of another copy reach the widget
// through the platform's notifications; the polling timers run only where a
// notification cannot be had.

#include "core/GlobalState.h"
#include "platform/IniStore.h"
#include "placement/frmTimer.h"
#include "app/modMain.h"
#include "platform/Platform.h"
#include "support/WidgetFixture.h"
#include "widget/cfMain.h"
#include "widget/cwPlanet.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <fstream>

namespace orrelis {
namespace {

// The section name for every direct write below. It must match the section that start writes into
// the settings file.
const char* const kSection = "Software\\Orrelis";

// One platform case: whether the screen sends change notices and whether the settings file can be
// watched.
struct NotifyCase {
    const char* name;
    bool screenNotifies;
    bool fileWatchable;
};

// Names the case and how each source is handled in gtest failure output.
void PrintTo(const NotifyCase& c, std::ostream* os) {
    *os << c.name << " (screen " << (c.screenNotifies ? "notifies" : "polled") << ", file "
        << (c.fileWatchable ? "watched" : "polled") << ")";
}

class Notifications : public testing::WidgetFixture, public ::testing::WithParamInterface<NotifyCase> {};

TEST_P(Notifications, EachPollRunsOnlyWithoutItsNotification) {
    const NotifyCase& c = GetParam();
    // Both flags are set before start, which decides at that point which polls to run.
    fake.screen.notifies = c.screenNotifies;
    fake.fileWatch.available = c.fileWatchable;
    writeSettings("firstTimeRun=false\r\n");
    start();
    // Each timer runs exactly when its own notification is missing. The intervals of 2500 ms and
    // 6000 ms are set either way.
    EXPECT_EQ(timers().rotationTimer.isActive(), !c.screenNotifies);
    EXPECT_EQ(timers().settingsTimer.isActive(), !c.fileWatchable);
    EXPECT_EQ(timers().rotationTimer.interval(), 2500);
    EXPECT_EQ(timers().settingsTimer.interval(), 6000);
}

TEST_P(Notifications, UnhideRequestIsTakenOnTheWatchOrTheTimer) {
    const NotifyCase& c = GetParam();
    fake.fileWatch.available = c.fileWatchable;
    writeSettings("firstTimeRun=false\r\n");
    start();
    gbl.planetWidget->setHidden(true);
    ini::writeValue(settingsPath(), kSection, "unhide", "true");
    // The same handler is reached by the watch's callback or, where there is no watch, by one tick
    // of the settings timer.
    if (c.fileWatchable) fake.fileWatch.fire();
    else settingsTimer_Timer();
    EXPECT_FALSE(gbl.planetWidget->Hidden());
    // Handling the request shows the widget and removes the key, so a later file change does not
    // unhide again.
    EXPECT_EQ(setting("unhide"), "");
}

INSTANTIATE_TEST_SUITE_P(Platforms, Notifications,
                         ::testing::Values(NotifyCase{"BothNotify", true, true},
                                           NotifyCase{"ScreenPolled", false, true},
                                           NotifyCase{"FilePolled", true, false},
                                           NotifyCase{"BothPolled", false, false}),
                         [](const ::testing::TestParamInfo<NotifyCase>& info) { return info.param.name; });

using UnhideWatch = testing::WidgetFixture;

TEST_F(UnhideWatch, RequestWrittenBeforeTheWatchIsTakenOnceThePlanetIsOnTheScreen) {
    // Written while the program started: no change event will come for it.
    writeSettings("firstTimeRun=false\r\nunhide=true\r\n");
    start();
    // Right after start the request is still stored, because it is taken only once the planet form
    // has shown a frame.
    EXPECT_EQ(setting("unhide"), "true") << "the file was touched before the planet's first frame";
    toolkit::Form& form = *fMain().planetForm;
    // Pumps events in 10 ms slices, at most 100 times, until the first frame is shown. One more
    // pass then lets the queued handling run.
    for (int i = 0; i < 100 && !form.frameShown(); ++i) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    QCoreApplication::processEvents();
    EXPECT_EQ(setting("unhide"), "");
    EXPECT_TRUE(fake.messageBox.calls.empty());
}

TEST_F(UnhideWatch, ChangesWithoutARequestLeaveTheWidgetHidden) {
    writeSettings("firstTimeRun=false\r\n");
    start();
    gbl.planetWidget->setHidden(true);
    // Only the exact value true is a request. Other casing, false or empty leave the widget
    // hidden.
    for (const char* value : {"TRUE", "false", ""}) {
        ini::writeValue(settingsPath(), kSection, "unhide", value);
        fake.fileWatch.fire();
        EXPECT_TRUE(gbl.planetWidget->Hidden()) << value;
    }
}

TEST_F(UnhideWatch, ReloadWatchesAgainAndUnloadStopsTheWatch) {
    writeSettings("firstTimeRun=false\r\n");
    start();
    // Unloading drops both the watched path and the callback, and the next start sets them again.
    unloadAllForms(false);
    EXPECT_EQ(fake.fileWatch.watched, "");
    EXPECT_FALSE(fake.fileWatch.onChange);
    start();
    EXPECT_EQ(fake.fileWatch.watched, settingsPath());
}

// The Linux watch itself, on a real folder: the atomic replace of every
// settings write, a write in place by another program, and nothing after
// stop(). Events arrive through the event loop.
class LinuxFileWatch : public ::testing::Test {
protected:
    // The watch is process-wide, so it is stopped here to keep a test's watch from reaching later
    // tests.
    void TearDown() override { platform().fileWatch().stop(); }

    // Runs the event loop until `calls` grows or the deadline passes.
    bool changeSeen(int before, int deadlineMs = 5000) {
        QElapsedTimer clock;
        clock.start();
        while (calls == before && clock.elapsed() < deadlineMs)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        // The count is compared with the one taken before the action, so events still queued from
        // an earlier step must be drained first.
        return calls > before;
    }

    QTemporaryDir folder;
    int calls = 0;
};

TEST_F(LinuxFileWatch, SeesReplacedAndRewrittenFilesUntilStopped) {
    ASSERT_TRUE(folder.isValid());
    const std::string file = folder.path().toStdString() + "/settings.ini";
    FileWatch& watch = platform().fileWatch();
    // Where no watch can be set, the test is skipped rather than failed.
    if (!watch.watch(file, [this] { ++calls; })) GTEST_SKIP() << "no inotify watch can be set here";

    ASSERT_TRUE(ini::writeValue(file, kSection, "gaugeSize", "30"));  // the file comes into being
    EXPECT_TRUE(changeSeen(0)) << "creation";
    // Drains any further events from the write just seen before the next baseline is taken.
    QCoreApplication::processEvents();
    int before = calls;
    ASSERT_TRUE(ini::writeValue(file, kSection, "unhide", "true"));  // renamed over the old file
    EXPECT_TRUE(changeSeen(before)) << "atomic replace";
    QCoreApplication::processEvents();
    before = calls;
    std::ofstream(file, std::ios::app) << "opacity=50\r\n";  // written in place
    EXPECT_TRUE(changeSeen(before)) << "write in place";

    watch.stop();
    QCoreApplication::processEvents();
    before = calls;
    ASSERT_TRUE(ini::writeValue(file, kSection, "unhide", std::nullopt));
    // After stop, no callback may arrive within 500 ms, even for a write that changes the file.
    EXPECT_FALSE(changeSeen(before, 500)) << "after stop";
}

// A watch dies with its folder: when the folder is deleted and made again,
// or another folder is renamed into its place, the watch follows the name.
struct ReplacedFolder {
    const char* name;
    // Removes or renames the settings folder given as its argument.
    void (*replace)(const QString& folder);
};

void PrintTo(const ReplacedFolder& c, std::ostream* os) { *os << c.name; }

class LinuxFileWatchReplaced : public LinuxFileWatch, public ::testing::WithParamInterface<ReplacedFolder> {
protected:
    // Lets the events of the change arrive and be handled.
    void settle() {
        QElapsedTimer clock;
        clock.start();
        while (clock.elapsed() < 300) QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    }
};

TEST_P(LinuxFileWatchReplaced, SeesTheRequestInTheNewFolder) {
    ASSERT_TRUE(folder.isValid());
    const QString settings = folder.path() + "/Orrelis";
    ASSERT_TRUE(QDir().mkpath(settings));
    const std::string file = settings.toStdString() + "/settings.ini";
    ASSERT_TRUE(ini::writeValue(file, kSection, "gaugeSize", "30"));
    FileWatch& watch = platform().fileWatch();
    if (!watch.watch(file, [this] { ++calls; })) GTEST_SKIP() << "no inotify watch can be set here";

    // The folder is replaced after the watch is set and then made again empty, so the watch must
    // reattach by name to the new folder.
    GetParam().replace(settings);
    settle();
    ASSERT_TRUE(QDir().mkpath(settings));
    settle();
    const int before = calls;
    // This write creates the file afresh in the new folder.
    ASSERT_TRUE(ini::writeValue(file, kSection, "unhide", "true"));
    EXPECT_TRUE(changeSeen(before)) << "the request in the new folder went unseen";
    settle();
    const int afterRequest = calls;
    // A write in place must also be seen in the new folder, not only the write that created the
    // file.
    std::ofstream(file, std::ios::app) << "opacity=50\r\n";
    EXPECT_TRUE(changeSeen(afterRequest)) << "a write in place in the new folder went unseen";
}

INSTANTIATE_TEST_SUITE_P(
    Folders, LinuxFileWatchReplaced,
    ::testing::Values(ReplacedFolder{"DeletedAndMadeAgain", [](const QString& f) { QDir(f).removeRecursively(); }},
                      ReplacedFolder{"RenamedAndReplaced", [](const QString& f) { QDir().rename(f, f + ".old"); }}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace orrelis
