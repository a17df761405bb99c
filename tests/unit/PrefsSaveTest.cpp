// Save writes what the user sees: the controls follow what the widget
// changes, a write that fails says so, and values come back as they went in.

#include "core/GlobalState.h"
#include "core/Hooks.h"
#include "core/SettingsKeys.h"
#include "menu/MenuCommands.h"
#include "placement/Hiding.h"
#include "placement/frmTimer.h"
#include "platform/SettingsFile.h"
#include "prefs/PrefsBinding.h"
#include "prefs/planetPrefs.h"
#include "support/WidgetFixture.h"
#include "widget/cwPlanet.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>

#include <sys/fsuid.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>

namespace orrelis {
namespace {

namespace fs = std::filesystem;

// Fixture for the preferences window. TearDown gives file access back to root first, so the
// fixture's own cleanup can remove what a test made out of reach of the lowered user.
class PrefsSave : public testing::WidgetFixture {
protected:
    void TearDown() override {
        actAsRoot();
        WidgetFixture::TearDown();
    }
    // Opens the window with a stored position of 300, 200 ahead of any extra lines.
    planetPrefs& open(const std::string& lines = "") {
        return openPreferences("maximiseFormX= 300\r\nmaximiseFormY= 200\r\n" + lines);
    }
    // Started, with the window loaded hidden as after any start.
    planetPrefs& loadedHidden() {
        // The window does not exist as soon as start returns, so events are processed up to 50
        // times, for at most 20 ms each, until it does.
        writeSettings("firstTimeRun=false\r\n");
        start();
        for (int i = 0; i < 50 && !preferencesWindow(); ++i)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        return *preferencesWindow();
    }
    // Finds a child by object name and throws with that name when none has the type asked for, so
    // a renamed control fails the test by name.
    template <class T = QWidget>
    static T& control(planetPrefs& prefs, const char* name) {
        T* found = prefs.findChild<T*>(name);
        if (!found) throw std::runtime_error(name);
        return *found;
    }
    // Looks the control up in the binding table, skipping rows that have no control; an unknown
    // name throws.
    static const Binding& bindingOf(const char* name) {
        for (const Binding& row : prefsBindings())
            if (row.control && std::string(row.control) == name) return row;
        throw std::runtime_error(name);
    }
    // The settings key stored for a field, or empty if no key maps to it.
    static std::string keyOf(SettingField field) {
        for (const SettingKey& key : settingKeys())
            if (key.field == field) return key.name;
        return "";
    }
    std::string shown(planetPrefs& prefs, const char* name) { return controlValue(control(prefs, name), bindingOf(name)); }
    std::string folder() const { return fs::path(settingsPath()).parent_path(); }

    // Root passes every permission check: a read-only folder needs a user
    // that is not root, for this thread's file access only.
    void actAsNobody() {
        // Only root can change the file-system user. Others get read and search on the app data
        // folder, so the lowered user can still reach the settings inside it.
        if (::geteuid() != 0) return;
        fs::permissions(appData.path().toStdString(), fs::perms::others_read | fs::perms::others_exec,
                        fs::perm_options::add);
        ::setfsuid(65534);
    }
    // Gives file access back to root, and does nothing when the process is not running as root.
    static void actAsRoot() {
        if (::geteuid() == 0) ::setfsuid(0);
    }
};

// ------------------------------------------- the controls follow the widget

struct FollowCase {
    // One change the widget makes to a setting outside the preferences window, and the value that
    // both the setting and its control must hold afterwards.
    const char* name;
    const char* control;
    std::function<void()> prepare;  // sets the scene first, if needed
    std::function<void()> act;      // the widget changes the setting
    const char* value;              // the setting and the control afterwards
};

void PrintTo(const FollowCase& c, std::ostream* os) { *os << c.name; }

// Two Ctrl-held wheel steps on the widget, which change the gauge size; the cases expect 29
// afterwards.
void ctrlWheelTwice() {
    gbl.planetWidget->W_MouseWheel(toolkit::kMkControl, 0, 1, 10, 10);
    gbl.planetWidget->W_MouseWheel(toolkit::kMkControl, 0, 1, 10, 10);
}

// Twelve ticks of the reveal timer, enough to end a hide for a while.
void revealAfterOneMinute() {
    for (int tick = 0; tick < 12; ++tick) revealWidgetTimer_Timer();
}

// requestUnhide must succeed; the settings tick then acts on the request as if a second copy had
// made it.
void requestUnhideFromASecondCopy() {
    ASSERT_TRUE(requestUnhide());
    settingsTimer_Timer();
}

// Where the action reveals the widget, the prepare step hides it first. The last row writes the
// opacity through the settings store rather than through the widget.
const FollowCase kFollow[] = {
    {"GaugeSizeByCtrlWheel", "sliGaugeSize", nullptr, ctrlWheelTwice, "29"},
    {"PreventDraggingByLockWidget", "chkPreventDragging", nullptr, mnuLockWidget_Click, "1"},
    {"GaugeFunctionsBySwitchOff", "chkGaugeFunctions", nullptr, mnuSwitchOff_Click, "0"},
    {"WidgetHiddenByHideWidget", "chkWidgetHidden", nullptr, hideWidgetForAWhile, "1"},
    {"WidgetHiddenByTheTimedReveal", "chkWidgetHidden", hideWidgetForAWhile, revealAfterOneMinute, "0"},
    {"WidgetHiddenByTheUnhideRequest", "chkWidgetHidden", hideWidgetForAWhile, requestUnhideFromASecondCopy, "0"},
    {"OpacityStoredElsewhere", "sliOpacity", nullptr, [] { storeSetting(&GlobalState::opacity, "55"); }, "55"},
};

class PrefsFollow : public PrefsSave, public ::testing::WithParamInterface<FollowCase> {
protected:
    std::string key() const { return keyOf(bindingOf(GetParam().control).field); }
};

// The window is loaded hidden before the change and only made available afterwards, so it must
// show the change when it appears. The edit to another control shows that Save writes the whole
// form without resetting the changed control.
TEST_P(PrefsFollow, TheLoadedWindowShowsTheChangeAndSaveKeepsIt) {
    const FollowCase& c = GetParam();
    loadedHidden();
    if (c.prepare) c.prepare();
    c.act();
    makeProgramPreferencesAvailable();
    planetPrefs& prefs = *preferencesWindow();
    EXPECT_EQ(shown(prefs, c.control), c.value);
    control<QLineEdit>(prefs, "txtDblClickCommand").setText("xdg-open ~/Pictures");
    prefs.btnSave_Click();
    EXPECT_EQ(setting(key()), c.value);
    EXPECT_EQ(setting("dblClickCommand"), "xdg-open ~/Pictures");
    EXPECT_EQ(shown(prefs, c.control), c.value) << "Save undid the widget on screen";
}

// When a case prepares a scene, Save must keep that scene and the control must follow it. The
// second Save leaves nothing unsaved before the action runs.
TEST_P(PrefsFollow, TheOpenWindowFollowsQuietly) {
    const FollowCase& c = GetParam();
    planetPrefs& prefs = open();
    if (c.prepare) {
        c.prepare();
        prefs.btnSave_Click();
        // The binding's field is a pointer to a GlobalState member, so this compares the file with
        // the global record.
        EXPECT_EQ(setting(key()), gbl.*bindingOf(c.control).field) << "Save undid the scene";
        EXPECT_EQ(shown(prefs, c.control), setting(key())) << "the control did not follow the scene";
    }
    prefs.btnSave_Click();
    c.act();
    EXPECT_EQ(shown(prefs, c.control), c.value);
    // Every handler enables Save: still disabled, none of them ran again.
    EXPECT_FALSE(control<QPushButton>(prefs, "btnSave").isEnabled());
}

// The refresh after the action must update only the affected control, so the unsaved path typed in
// another box stays and is saved along with it.
TEST_P(PrefsFollow, UnsavedEditsInOtherControlsStay) {
    const FollowCase& c = GetParam();
    planetPrefs& prefs = open("openFile=/tmp/old\r\n");
    if (c.prepare) c.prepare();
    control<QLineEdit>(prefs, "txtOpenFile").setText("/tmp/new");
    c.act();
    EXPECT_EQ(control<QLineEdit>(prefs, "txtOpenFile").text(), "/tmp/new");
    prefs.btnSave_Click();
    EXPECT_EQ(setting(key()), c.value);
    EXPECT_EQ(setting("openFile"), "/tmp/new");
}

INSTANTIATE_TEST_SUITE_P(Prefs, PrefsFollow, ::testing::ValuesIn(kFollow),
                         [](const auto& info) { return std::string(info.param.name); });

// After Save, one more step counts on from 29 to 31, so Save leaves the wheel starting from the
// size it had reached.
TEST_F(PrefsSave, CtrlWheelAfterSaveStartsFromTheNewSize) {
    loadedHidden();
    ctrlWheelTwice();
    makeProgramPreferencesAvailable();
    preferencesWindow()->btnSave_Click();
    gbl.planetWidget->W_MouseWheel(toolkit::kMkControl, 0, 1, 10, 10);
    EXPECT_EQ(setting("gaugeSize"), "31");
}

// ------------------------------------------------------- failures that speak

struct FailureCase {
    const char* name;
    // Receives the running fixture as PrefsSave; each entry casts it back to PrefsSaveFailure,
    // which is the type the test passes in.
    std::function<void(PrefsSave&)> breakIt;
    const char* reason;  // in the message; nullptr: the write succeeds
};

void PrintTo(const FailureCase& c, std::ostream* os) { *os << c.name; }

// The using declarations make the base's protected helpers public, so the table's lambdas, which
// are not members, can call them.
class PrefsSaveFailure : public PrefsSave, public ::testing::WithParamInterface<FailureCase> {
public:
    void makeReadOnly(const std::string& path) { ::chmod(path.c_str(), 0555); }
    void removeFolder() { fs::remove_all(folder()); }
    using PrefsSave::actAsNobody;
    using PrefsSave::folder;
    using PrefsSave::settingsPath;
};

// With the folder read-only, or its parent read-only once the folder is gone, the lowered user can
// neither replace the file nor make the folder again. A directory, or a symlink to itself, at the
// file's path gives those errors instead. The last row only removes the folder and expects Save to
// make it again.
const FailureCase kFailures[] = {
    {"ReadOnlyFile", [](PrefsSave& t) { ::chmod(static_cast<PrefsSaveFailure&>(t).settingsPath().c_str(), 0444); },
     "Permission denied"},
    {"ReadOnlyFolder",
     [](PrefsSave& t) {
         auto& f = static_cast<PrefsSaveFailure&>(t);
         f.makeReadOnly(f.folder());
         f.actAsNobody();
     },
     "Permission denied"},
    {"MissingFolderThatCannotBeMade",
     [](PrefsSave& t) {
         auto& f = static_cast<PrefsSaveFailure&>(t);
         f.removeFolder();
         f.makeReadOnly(fs::path(f.folder()).parent_path());
         f.actAsNobody();
     },
     "Permission denied"},
    {"DirectoryInItsPlace",
     [](PrefsSave& t) {
         auto& f = static_cast<PrefsSaveFailure&>(t);
         fs::remove(f.settingsPath());
         fs::create_directory(f.settingsPath());
     },
     "Is a directory"},
    {"SymlinkLoop",
     [](PrefsSave& t) {
         auto& f = static_cast<PrefsSaveFailure&>(t);
         fs::remove(f.settingsPath());
         fs::create_symlink(f.settingsPath(), f.settingsPath());
     },
     "Too many levels of symbolic links"},
    {"MissingFolderIsMadeAgain", [](PrefsSave& t) { static_cast<PrefsSaveFailure&>(t).removeFolder(); }, nullptr},
};

// File access goes back to root before the checks, so the file can be read whatever breakIt did.
// On success the autostart entry is written once. On failure one message names the file and the
// reason, Save stays enabled for another try, the edit stays and no autostart entry is written.
TEST_P(PrefsSaveFailure, SaysWhyKeepsSaveAndLeavesTheAutostartEntry) {
    const FailureCase& c = GetParam();
    planetPrefs& prefs = open("gaugeSize=40\r\n");
    control<QLineEdit>(prefs, "txtDblClickCommand").setText("xdg-open ~/Pictures");
    c.breakIt(*this);
    prefs.btnSave_Click();
    actAsRoot();
    if (!c.reason) {
        EXPECT_TRUE(fake.messageBox.calls.empty());
        EXPECT_FALSE(control<QPushButton>(prefs, "btnSave").isEnabled());
        EXPECT_EQ(fake.autostart.values.count("OrrelisWidget"), 1u);
        EXPECT_EQ(setting("dblClickCommand"), "xdg-open ~/Pictures");
        EXPECT_EQ(setting("gaugeSize"), "40");
        return;
    }
    ASSERT_EQ(fake.messageBox.calls.size(), 1u);
    const std::string& text = fake.messageBox.calls[0].text;
    EXPECT_NE(text.find(settingsPath()), std::string::npos) << text;
    EXPECT_NE(text.find(c.reason), std::string::npos) << text;
    EXPECT_TRUE(control<QPushButton>(prefs, "btnSave").isEnabled());
    EXPECT_TRUE(fake.autostart.values.empty()) << "the entry was written for settings that were not";
    EXPECT_EQ(control<QLineEdit>(prefs, "txtDblClickCommand").text(), "xdg-open ~/Pictures");
}

INSTANTIATE_TEST_SUITE_P(Prefs, PrefsSaveFailure, ::testing::ValuesIn(kFailures),
                         [](const auto& info) { return std::string(info.param.name); });

// The settings are written before the autostart entry, so the entry's failure message ends by
// saying they were saved, and Save is disabled.
TEST_F(PrefsSave, AnAutostartEntryThatCannotBeWrittenSaysSoAfterTheSettings) {
    planetPrefs& prefs = open();
    fake.autostart.failure = "The autostart entry E cannot be written: why.";
    control<QLineEdit>(prefs, "txtDblClickCommand").setText("xdg-open ~/Pictures");
    prefs.btnSave_Click();
    EXPECT_EQ(setting("dblClickCommand"), "xdg-open ~/Pictures");
    ASSERT_EQ(fake.messageBox.calls.size(), 1u);
    EXPECT_EQ(fake.messageBox.calls[0].text, "The autostart entry E cannot be written: why. The settings were saved.");
    EXPECT_FALSE(control<QPushButton>(prefs, "btnSave").isEnabled());
}

// Three background writes fail, yet only the first failure is printed and no message box appears.
// The record keeps the new gauge size while the file holds none.
TEST_F(PrefsSave, BackgroundWritesTellTheFirstFailureOnceOnStderr) {
    open();
    ::chmod(settingsPath().c_str(), 0444);
    ::testing::internal::CaptureStderr();
    gbl.planetWidget->W_MouseWheel(toolkit::kMkControl, 0, 1, 10, 10);
    gbl.planetWidget->W_MouseWheel(toolkit::kMkControl, 0, 1, 10, 10);
    mnuLockWidget_Click();
    const std::string told = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(told, "orrelis: The settings file " + settingsPath() + " cannot be written: Permission denied.\n");
    EXPECT_TRUE(fake.messageBox.calls.empty());
    EXPECT_EQ(gbl.gaugeSize, "29") << "the widget goes on with the values it holds";
    EXPECT_EQ(setting("gaugeSize"), "");
}

// A background write makes the removed folder again, and the value reaches the file.
TEST_F(PrefsSave, BackgroundWriteMakesADeletedFolderAgain) {
    open();
    fs::remove_all(folder());
    mnuLockWidget_Click();
    EXPECT_EQ(setting("preventDragging"), "1");
}

// A settings path that is a directory makes the unhide mode print its reason under its own prefix
// and exit with 1, without a message box.
TEST_F(PrefsSave, UnhideThatCannotWriteSaysWhyAndFails) {
    initialiseGlobalVars();  // as the start-up does before it looks at the command line
    writeSettings("");
    fs::remove(settingsPath());
    fs::create_directory(settingsPath());
    ::testing::internal::CaptureStderr();
    handleUnhideMode("unhide");
    const std::string told = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(fake.process.exitCodes, std::vector<int>{1});
    EXPECT_TRUE(fake.messageBox.calls.empty()) << "a message box would wait for ever";
    EXPECT_EQ(told, "orrelis unhide: The settings file " + settingsPath() + " cannot be written: Is a directory.\n");
}

// The unhide mode makes the settings folder when it is needed, exits with 0 and leaves unhide=true
// in the file.
TEST_F(PrefsSave, UnhideMakesAMissingFolder) {
    initialiseGlobalVars();  // as the start-up does before it looks at the command line
    handleUnhideMode("unhide");
    EXPECT_EQ(fake.process.exitCodes, std::vector<int>{0});
    EXPECT_EQ(setting("unhide"), "true");
}

// ------------------------------------------------------------- round trips

struct RoundTripCase {
    const char* name;
    const char* control;
    std::string stored;                          // in the file at the start
    std::function<void(QLineEdit&)> edit;        // what the user does, if anything
    std::string saved;                           // what Save's value reads back as
};

void PrintTo(const RoundTripCase& c, std::ostream* os) { *os << c.name; }

class PrefsRoundTrip : public PrefsSave, public ::testing::WithParamInterface<RoundTripCase> {};

// 600 letters, more than the box keeps.
const std::string k600(600, 'x');

// Bytes stored in the file pass through the box unchanged. A value stored inside an extra pair of
// quotes reads back without that pair, while quotes the user types at both ends are kept. Pasted
// line breaks are dropped at the end, and each LF, CRLF or CR inside becomes one space. The box
// keeps at most 499 bytes: 600 x's become 499, and 300 two-byte letters become 249, since a 250th
// would need 500.
const RoundTripCase kRoundTrips[] = {
    {"Latin1FileNameUntouched", "txtOpenFile", "/home/me/caf\xe9.txt", nullptr, "/home/me/caf\xe9.txt"},
    {"BytesThatAreNoTextUntouched", "txtDefaultEditor", "\xff\xfe", nullptr, "\xff\xfe"},
    {"CommandQuotedAtBothEnds", "txtDblClickCommand", "",
     [](QLineEdit& box) { box.setText("\"/opt/my app/run\" --title \"hello world\""); },
     "\"/opt/my app/run\" --title \"hello world\""},
    {"StoredQuotedCommandUntouched", "txtDblClickCommand", "\"\"/opt/run\" -x \"a b\"\"", nullptr,
     "\"/opt/run\" -x \"a b\""},
    {"PastedLineBreakAtTheEndGoes", "txtOpenFile", "", [](QLineEdit& box) { box.insert("/tmp/a.txt\r\n"); },
     "/tmp/a.txt"},
    {"PastedLinesBecomeOneLine", "txtDblClickCommand", "", [](QLineEdit& box) { box.insert("ls\n-l\r\n/tmp\rx"); },
     "ls -l /tmp x"},
    {"LongTextIsCutInTheBox", "txtDblClickCommand", "", [](QLineEdit& box) { box.insert(QString::fromStdString(k600)); },
     std::string(499, 'x')},
    {"LongTextOfTwoByteLettersIsCutInTheBox", "txtOpenFile", "",
     [](QLineEdit& box) { box.setText(QString(300, QChar(0xE9))); }, [] {
         std::string s;
         for (int i = 0; i < 249; ++i) s += "\xc3\xa9";
         return s;
     }()},
};

// No stored line is written when stored is empty. After Save no message may appear and the file
// must hold the expected value. After an edit the box must show that same text, so the cut and the
// joined lines happen in the box itself.
TEST_P(PrefsRoundTrip, WhatTheBoxShowsIsWhatComesBack) {
    const RoundTripCase& c = GetParam();
    const std::string key = keyOf(bindingOf(c.control).field);
    planetPrefs& prefs = open(c.stored.empty() ? "" : key + "=" + c.stored + "\r\n");
    auto& box = control<QLineEdit>(prefs, c.control);
    if (c.edit) c.edit(box);
    prefs.btnSave_Click();
    EXPECT_TRUE(fake.messageBox.calls.empty());
    EXPECT_EQ(setting(key), c.saved);
    if (c.edit) {
        EXPECT_EQ(box.text().toStdString(), c.saved) << "the box shows something else";
    }
}

INSTANTIATE_TEST_SUITE_P(Prefs, PrefsRoundTrip, ::testing::ValuesIn(kRoundTrips),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace orrelis
