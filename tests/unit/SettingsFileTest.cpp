/*
 * Tests the settings file end to end: where it is placed, the key table that drives reading and
 * defaults, reading into the global state gbl, single-key writes and deletes, batched writes, the
 * mapping of the Run key onto autostart, and the timer that polls for an unhide request. The
 * fixture points the fake platform's app-data folder at a fresh temporary directory before
 * resetting the globals. Most tests call getToolSettingsFile first, because it fills
 * gbl.settingsFile and gbl.settingsSection, which every later read and write uses.
 */
#include "core/GlobalState.h"
#include "core/IniFile.h"
#include "core/SettingsKeys.h"
#include "placement/frmTimer.h"
#include "platform/IniStore.h"
#include "platform/SettingsFile.h"
#include "support/FakePlatform.h"
#include "widget/cwPlanet.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include <sys/stat.h>

namespace orrelis {
namespace {

class SettingsFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Each test gets its own empty app-data folder, so no file carries over between tests.
        fake.folders.folders[kCsidlAppData] = dir.path().toStdString();
        initialiseGlobalVars();
    }
    // Builds the layout that getToolSettingsFile resolves to, so a test can supply content before
    // the location is looked up. QFile flushes and closes when it goes out of scope.
    void writeFile(const std::string& text) {
        QDir().mkpath(dir.path() + "/Orrelis");
        QFile f(dir.path() + "/Orrelis/settings.ini");
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text.data(), static_cast<qint64>(text.size()));
    }
    testing::FakePlatform fake;
    QTemporaryDir dir;
};

TEST_F(SettingsFileTest, LocationIsCreatedOneLevelDeep) {
    getToolSettingsFile();
    // Orrelis sits directly under app-data, and the file is created empty.
    EXPECT_EQ(gbl.settingsDir, dir.path().toStdString() + "/Orrelis");
    EXPECT_EQ(gbl.settingsFile, gbl.settingsDir + "/settings.ini");
    EXPECT_TRUE(QFile::exists(QString::fromStdString(gbl.settingsFile)));
    EXPECT_EQ(QFileInfo(QString::fromStdString(gbl.settingsFile)).size(), 0);
    EXPECT_EQ(gbl.settingsSection, "Software\\Orrelis");
    EXPECT_TRUE(fake.messageBox.calls.empty());
}

TEST_F(SettingsFileTest, FolderThatCannotBeCreatedIsReported) {
    // The parent of the folder does not exist either, so the single-level create fails and exactly
    // one message box reports it.
    fake.folders.folders[kCsidlAppData] = dir.path().toStdString() + "/missing/parent";
    getToolSettingsFile();
    ASSERT_EQ(fake.messageBox.calls.size(), 1u);
    EXPECT_EQ(fake.messageBox.calls[0].text,
              "Error 76 (Path not found) in procedure getToolSettingsFile of Form modMain");
}

TEST_F(SettingsFileTest, KeysDefaultsAndOrder) {
    // The table drives reading and defaults; its order is the reading order.
    const std::vector<std::pair<std::string, const char*>> expected = {
        {"startup", "1"}, {"gaugeFunctions", "1"}, {"planetSelection", "0"}, {"enableTooltips", "1"},
        {"enableBalloonTooltips", "1"}, {"showTaskbar", "0"}, {"gaugeSize", "25"},
        {"scrollWheelDirection", "1"}, {"aspectHidden", "0"}, {"widgetPosition", "0"},
        {"widgetLandscape", "0"}, {"widgetPortrait", "0"}, {"landscapeHoffset", nullptr},
        {"landscapeYoffset", nullptr}, {"portraitHoffset", nullptr}, {"portraitYoffset", nullptr},
        {"vLocationPercPrefValue", nullptr}, {"hLocationPercPrefValue", nullptr},
        {"prefsFont", "times new roman"}, {"prefsFontSize", "8"}, {"prefsFontItalics", "false"},
        {"prefsFontColour", "0"}, {"enableSounds", "1"}, {"debug", "0"}, {"dblClickCommand", nullptr},
        {"openFile", nullptr}, {"defaultEditor", nullptr}, {"maximiseFormX", nullptr},
        {"maximiseFormY", nullptr}, {"lastSelectedTab", "general"}, {"skinTheme", "dark"},
        {"windowLevel", "1"}, {"preventDragging", "0"}, {"opacity", "100"}, {"widgetHidden", "0"},
        {"hidingTime", "0"}, {"ignoreMouse", "0"}, {"firstTimeRun", "true"}};
    // ASSERT_GE lets the table grow past the listed keys. A null expected default means the key
    // has none.
    const auto keys = settingKeys();
    ASSERT_GE(keys.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(keys[i].name, expected[i].first);
        if (expected[i].second) EXPECT_STREQ(keys[i].defaultValue, expected[i].second) << keys[i].name;
        else EXPECT_EQ(keys[i].defaultValue, nullptr) << keys[i].name;
    }
}

TEST_F(SettingsFileTest, EveryKeyLandsInItsOwnField) {
    std::string text = "[Software\\Orrelis]\r\n";
    // Every value names its own key, so a key read into another field shows up as a mismatch.
    for (const SettingKey& key : settingKeys()) text += std::string(key.name) + "=v-" + key.name + "\r\n";
    writeFile(text);
    getToolSettingsFile();
    // Filling every field first makes the fields that reading leaves untouched visible.
    for (const SettingKey& key : settingKeys()) gbl.*key.field = "before";
    readSettingsFile(gbl.settingsSection, gbl.settingsFile);
    // Every key is read from the file but these: widgetHidden is always "0",
    // and the request and the preferences window's place are read elsewhere.
    const std::map<std::string, std::string> notFromTheFile = {
        {"widgetHidden", "0"}, {"unhide", "before"}, {"formXPos", "before"}, {"formYPos", "before"}};
    for (const SettingKey& key : settingKeys()) {
        const auto other = notFromTheFile.find(key.name);
        // For example, gaugeSize expects "v-gaugeSize" and formXPos expects "before".
        const std::string expected = other != notFromTheFile.end() ? other->second : std::string("v-") + key.name;
        EXPECT_EQ(gbl.*key.field, expected) << key.name;
    }
    // These check named members directly rather than through the table's member pointers.
    EXPECT_EQ(gbl.gaugeSize, "v-gaugeSize");
    EXPECT_EQ(gbl.firstTimeRun, "v-firstTimeRun");
}

TEST_F(SettingsFileTest, EmptyValuesTakeDefaultsOthersStayAsWritten) {
    // Empty gaugeSize takes its default of 25, while opacity "abc" is reset to 100 by
    // validateInputs. GAUGEFUNCTIONS still reaches gaugeFunctions despite its case. Arial loses
    // its surrounding spaces, and the unknown direction is kept. Absent firstTimeRun takes "true",
    // and dblClickCommand, which has no default, stays empty.
    writeFile("[Software\\Orrelis]\r\ngaugeSize=\r\nopacity=abc\r\nGAUGEFUNCTIONS=0\r\nprefsFont= Arial \r\n"
              "scrollWheelDirection=sideways\r\n");
    getToolSettingsFile();
    readSettingsFile(gbl.settingsSection, gbl.settingsFile);
    validateInputs();
    EXPECT_EQ(gbl.gaugeSize, "25");
    EXPECT_EQ(gbl.opacity, "100");  // only the opacity is held to its range
    EXPECT_EQ(gbl.scrollWheelDirection, "sideways");
    EXPECT_EQ(gbl.gaugeFunctions, "0");
    EXPECT_EQ(gbl.prefsFont, "Arial");
    EXPECT_EQ(gbl.firstTimeRun, "true");
    EXPECT_EQ(gbl.dblClickCommand, "");
}

TEST_F(SettingsFileTest, LongValueIsCutTo499Characters) {
    // 600 characters are written and 499 read back.
    writeFile("[Software\\Orrelis]\r\ndblClickCommand=" + std::string(600, 'x') + "\r\n");
    getToolSettingsFile();
    readSettingsFile(gbl.settingsSection, gbl.settingsFile);
    EXPECT_EQ(gbl.dblClickCommand, std::string(499, 'x'));
}

TEST_F(SettingsFileTest, MissingFileReadsNothing) {
    gbl.gaugeSize = "kept";
    // The file is read without getToolSettingsFile, so the section is whatever
    // initialiseGlobalVars left.
    readSettingsFile(gbl.settingsSection, dir.path().toStdString() + "/none.ini");
    EXPECT_EQ(gbl.gaugeSize, "kept");
}

TEST_F(SettingsFileTest, WriteAndDeleteOneKey) {
    getToolSettingsFile();
    sPutINISetting(gbl.settingsSection, "gaugeSize", "27", gbl.settingsFile);
    EXPECT_EQ(fGetINISetting(gbl.settingsSection, "gaugeSize", gbl.settingsFile), "27");
    // Storing nullopt deletes the key, and reading an absent key gives an empty string.
    sPutINISetting(gbl.settingsSection, "gaugeSize", std::nullopt, gbl.settingsFile);
    EXPECT_EQ(fGetINISetting(gbl.settingsSection, "gaugeSize", gbl.settingsFile), "");
    EXPECT_TRUE(fake.messageBox.calls.empty());
}

TEST_F(SettingsFileTest, SeveralValuesComeFromOneRead) {
    writeFile("[Software\\Orrelis]\r\nformYPos=300\r\nformXPos=120\r\n");
    getToolSettingsFile();
    // Values come back in the order the names were asked for, with an empty string for a name the
    // file lacks.
    EXPECT_EQ(fGetINISettings(gbl.settingsSection, {"formXPos", "formYPos", "absent"}, gbl.settingsFile),
              (std::vector<std::string>{"120", "300", ""}));
}

TEST_F(SettingsFileTest, BatchedStoresReachTheFileInOneWriteWhenTheOutermostBatchEnds) {
    const std::string before = "[Software\\Orrelis]\r\nfirstTimeRun=false\r\n";
    writeFile(before);
    getToolSettingsFile();
    {
        // Only the end of the outermost batch writes. A later store of a key replaces an earlier
        // one ("light" becomes "dark"), keys are appended in the order they were first stored, and
        // gbl changes at once.
        SettingsWriteBatch outer;
        {
            SettingsWriteBatch inner;
            storeSetting(&GlobalState::skinTheme, "light");
            storeSetting(&GlobalState::lastSelectedTab, "fonts");
        }
        storeSetting(&GlobalState::skinTheme, "dark");
        EXPECT_EQ(gbl.skinTheme, "dark");
        EXPECT_EQ(ini::readText(gbl.settingsFile), before) << "written before the outermost batch ended";
    }
    EXPECT_EQ(ini::readText(gbl.settingsFile), before + "skinTheme=dark\r\nlastSelectedTab=fonts\r\n");
    // With no batch open, each store reaches the file immediately.
    storeSetting(&GlobalState::lastSelectedTab, "about");
    EXPECT_EQ(fGetINISetting(gbl.settingsSection, "lastSelectedTab", gbl.settingsFile), "about")
        << "a store after the batch is written at once";
}

TEST_F(SettingsFileTest, BatchOfValuesTheFileHoldsLeavesTheFileAlone) {
    writeFile("[Software\\Orrelis]\r\nskinTheme=dark\r\nlastSelectedTab=general\r\n");
    getToolSettingsFile();
    // A batch whose values match the file leaves the file alone, and an unchanged inode number
    // shows it was not replaced.
    struct stat before {}, after {};
    ASSERT_EQ(::stat(gbl.settingsFile.c_str(), &before), 0);
    {
        SettingsWriteBatch batch;
        storeSetting(&GlobalState::skinTheme, "dark");
        storeSetting(&GlobalState::lastSelectedTab, "general");
    }
    ASSERT_EQ(::stat(gbl.settingsFile.c_str(), &after), 0);
    EXPECT_EQ(after.st_ino, before.st_ino) << "the file was replaced";
}

TEST_F(SettingsFileTest, RunValueGoesToAutostart) {
    // The Windows Run key is mapped onto the fake autostart store under the value's name.
    savestring("HKEY_CURRENT_USER", "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Run", "OrrelisWidget",
               "/usr/bin/orrelis");
    EXPECT_EQ(fake.autostart.values["OrrelisWidget"], "/usr/bin/orrelis");
}

TEST_F(SettingsFileTest, SettingsTimerTakesOnlyTheExactRequest) {
    getToolSettingsFile();
    cwPlanet planet;
    gbl.planetWidget = &planet;
    gbl.opacity = "80";
    planet.setHidden(true);

    // "TRUE" is not taken as a request: the widget stays hidden and the entry stays in the file.
    // Only the exact "true" shows the widget, applies opacity 80 as 0.8 and deletes the entry.
    sPutINISetting(gbl.settingsSection, "unhide", "TRUE", gbl.settingsFile);
    settingsTimer_Timer();
    EXPECT_TRUE(planet.Hidden());
    EXPECT_EQ(fGetINISetting(gbl.settingsSection, "unhide", gbl.settingsFile), "TRUE");

    sPutINISetting(gbl.settingsSection, "unhide", "true", gbl.settingsFile);
    settingsTimer_Timer();
    EXPECT_FALSE(planet.Hidden());
    EXPECT_DOUBLE_EQ(planet.opacity(), 0.8);
    EXPECT_EQ(fGetINISetting(gbl.settingsSection, "unhide", gbl.settingsFile), "");
    // The widget is local to this test, so the global pointer is cleared before it is destroyed.
    gbl.planetWidget = nullptr;
}

}  // namespace
}  // namespace orrelis
