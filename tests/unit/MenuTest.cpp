/*
 * Checks the right-click menu's layout and each menu command against fakes for message boxes, the
 * shell, sounds and the process. SetUp starts the widget with the first-run flag off, so the
 * preferences window stays closed and the menu singleton already exists. Commands are free
 * functions called directly. Each test then reads what a command asked of the fakes, the settings
 * file through setting(), and the check marks on menuForm's actions. Answers and results queued on
 * the fakes before a call decide which branch a command takes.
 */
#include "BuildConfig.h"
#include "core/GlobalState.h"
#include "menu/MenuCommands.h"
#include "menu/helpForm.h"
#include "menu/menuForm.h"
#include "support/WidgetFixture.h"
#include "widget/cwPlanet.h"

#include <QDir>
#include <QFile>

namespace orrelis {
namespace {

class MenuTest : public testing::WidgetFixture {
protected:
    void SetUp() override {
        WidgetFixture::SetUp();
        // A false first-run flag keeps start from opening the preferences window, so each test
        // begins with a running widget and no open dialog.
        writeSettings("firstTimeRun=false\r\n");
        start();
    }
    // menuForm is a singleton, so tests read the same instance that the commands change.
    menuForm& menu() { return menuForm::instance(); }
    // Expected sound paths are built under the source tree's resources/sounds. This is also the
    // folder the shell calls below receive unless a test changes fake.process.folder.
    std::string sound(const char* file) { return std::string(ORRELIS_SOURCE_DIR) + "/resources/sounds/" + file; }
};

TEST_F(MenuTest, ItemsInOrderWithTheirCaptions) {
    // Separators are entries named with caption "-". Entries with an empty caption act as disabled
    // spacers. Both kinds hold a place in the order.
    const std::vector<std::pair<const char*, const char*>> expected = {
        {"mnuAbout", "About Orrelis Cairo widget"}, {"mnuBlank5", "-"},
        {"mnuProgramPreferences", "Widget Preferences"}, {"mnublank1", "-"},
        {"mnuCoffee", "Donate a coffee with KoFi"}, {"blank7", ""},
        {"mnuHelpSplash", "Orrelis One-Page Help"}, {"mnuOnline", "Online Help and other options"},
        {"blank2", ""}, {"mnuAppFolder", "Reveal Widget in Windows Explorer"}, {"blank4", ""},
        {"menuRestart", "Reload Widget (F5)"}, {"mnuEditWidget", "Edit Widget using..."},
        {"mnuSwitchOff", "Switch off my functions"}, {"mnuTurnFunctionsOn", "Turn all functions ON"},
        {"mnuseparator1", "-"}, {"mnuLockWidget", "Lock Widget"}, {"mnuHideWidget", "Hide Widget for 1 min."},
        {"mnuQuit", "Close Widget"}};
    const QList<QAction*> actions = menu().mnuMainMenu->actions();
    // Checking the count first keeps the indexed loop from reading past the end of the list.
    ASSERT_EQ(actions.size(), static_cast<qsizetype>(expected.size()));
    for (std::size_t i = 0; i < expected.size(); ++i) {
        QAction* action = actions[static_cast<qsizetype>(i)];
        EXPECT_EQ(action->objectName().toStdString(), expected[i].first);
        if (std::string(expected[i].second) == "-") {
            EXPECT_TRUE(action->isSeparator()) << expected[i].first;
        } else {
            EXPECT_EQ(action->text().toStdString(), expected[i].second);
        }
        if (std::string(expected[i].second).empty()) {
            EXPECT_FALSE(action->isEnabled()) << expected[i].first;
        }
    }
    // The online entry carries a five-item submenu, and its last item opens the compiled help.
    const QList<QAction*> online = menu().mnuOnline->menu()->actions();
    const char* onlineNames[] = {"mnuWidgets", "mnuLatest", "mnuSupport", "mnuFacebook", "mnuHelpHTM"};
    ASSERT_EQ(online.size(), 5);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(online[i]->objectName().toStdString(), onlineNames[i]);
    EXPECT_EQ(online[4]->text(), "Open Help CHM");
}

// Pairs a menu command with the exact prompt it must show and the address it must open on Yes.
struct WebLink {
    void (*command)();
    const char* prompt;
    const char* address;
};

TEST_F(MenuTest, WebLinksAskFirstAndOpenOnlyOnYes) {
    const WebLink links[] = {
        {mnuWidgets_Click,
         " This button opens a browser window and connects to the Steampunk widgets page on my site. Do you "
         "wish to proceed?",
         build::urlGallery},
        {mnuLatest_Click,
         "Download latest version of the program - this button opens a browser window and connects to "
         "the widget releases page where you can check and download the latest version). Proceed?",
         build::urlLatest},
        {mnuFacebook_Click,
         "Visiting the chat page - this button opens a browser window and connects to our chat page. "
         "Proceed?",
         build::urlFacebook},
        {mnuCoffee_Click,
         " Help support the creation of more widgets like this, DO send us a coffee! This button opens a "
         "browser window and connects to the Kofi donate page for this widget). Will you be kind and "
         "proceed?",
         build::urlDonate},
        {mnuSupport_Click,
         "Visiting the support page - this button opens a browser window and connects to our issues "
         "page where you can send us a support query. Proceed?",
         build::urlSupport},
    };
    // Each link runs twice. A No answer must stop before the shell is touched, and a Yes answer
    // must make exactly one shell call.
    for (const WebLink& link : links) {
        // Calls are cleared for each link so the counts below belong to this command alone.
        fake.messageBox.calls.clear();
        fake.shell.calls.clear();
        // answers queues the reply the fake message box gives to the next prompt.
        fake.messageBox.answers = {MsgAnswer::No};
        link.command();
        ASSERT_EQ(fake.messageBox.calls.size(), 1u);
        EXPECT_EQ(fake.messageBox.calls[0].text, link.prompt);
        EXPECT_EQ(fake.messageBox.calls[0].caption, "Orrelis");
        EXPECT_EQ(fake.messageBox.calls[0].buttons, MsgButtons::YesNo);
        EXPECT_EQ(fake.messageBox.calls[0].icon, MsgIcon::Exclamation);
        EXPECT_TRUE(fake.shell.calls.empty());

        fake.messageBox.answers = {MsgAnswer::Yes};
        link.command();
        ASSERT_EQ(fake.shell.calls.size(), 1u);
        EXPECT_EQ(fake.shell.calls[0].verb, "Open");
        EXPECT_EQ(fake.shell.calls[0].target, link.address);
        EXPECT_EQ(fake.shell.calls[0].folder, ORRELIS_SOURCE_DIR);
        // Web links use the verb "Open", the source folder as working folder and show state 1.
        EXPECT_EQ(fake.shell.calls[0].showState, 1);
    }
}

TEST_F(MenuTest, RevealFolder) {
    mnuAppFolder_Click();
    ASSERT_EQ(fake.shell.calls.size(), 1u);
    // The folder command uses lowercase "open" and raises no message box when the shell succeeds.
    EXPECT_EQ(fake.shell.calls[0].verb, "open");
    EXPECT_EQ(fake.shell.calls[0].target, ORRELIS_SOURCE_DIR);
    EXPECT_TRUE(fake.messageBox.calls.empty());

    // A shell result of 2 is treated as failure and reported with one message box.
    fake.shell.results = {2};
    mnuAppFolder_Click();
    ASSERT_EQ(fake.messageBox.calls.size(), 1u);
    EXPECT_EQ(fake.messageBox.calls[0].text, "Attempt to open folder failed.");

    // A folder that does not exist is caught before the shell is called, and the message names its
    // path.
    fake.process.folder = "/no/such/folder";
    fake.shell.calls.clear();
    mnuAppFolder_Click();
    EXPECT_TRUE(fake.shell.calls.empty());
    EXPECT_EQ(fake.messageBox.calls.back().text,
              "Having a bit of a problem opening a folder for this widget - /no/such/folder It doesn't seem "
              "to have a valid working directory set.");
    EXPECT_EQ(fake.messageBox.calls.back().caption, "planet Widget Confirmation Message");
    EXPECT_EQ(fake.messageBox.calls.back().icon, MsgIcon::Exclamation);
}

TEST_F(MenuTest, EditWidget) {
    // An editor path that does not exist is refused without any shell call.
    gbl.defaultEditor = "/no/such/project.vbp";
    mnuEditWidget_Click();
    EXPECT_TRUE(fake.shell.calls.empty());
    EXPECT_EQ(fake.messageBox.calls.back().text,
              "Having a bit of a problem opening an IDE for this widgt - /no/such/project.vbp It doesn't seem "
              "to have a valid working directory set.");

    gbl.defaultEditor = std::string(ORRELIS_SOURCE_DIR) + "/CMakeLists.txt";
    // A shell result of 0 also counts as failure here, so the call is made and then reported.
    fake.shell.results = {0};
    mnuEditWidget_Click();
    ASSERT_EQ(fake.shell.calls.size(), 1u);
    EXPECT_EQ(fake.shell.calls[0].target, gbl.defaultEditor);
    EXPECT_EQ(fake.messageBox.calls.back().text, "Attempt to open the IDE for this widget failed.");
}

TEST_F(MenuTest, HelpFileOpensOrFallsBackToTheHtmlPages) {
    // An empty temporary folder has no help folder, so the command reports the missing file and
    // opens nothing.
    QTemporaryDir folder;
    fake.process.folder = folder.path().toStdString();
    mnuHelpHTM_Click();
    EXPECT_TRUE(fake.shell.calls.empty());
    EXPECT_EQ(fake.messageBox.calls.back().text, "The help file - planet.html.html- is missing from the help folder.");

    QDir().mkpath(folder.path() + "/help");
    // Empty files are enough here, because the fake shell opens nothing and only the files'
    // presence decides the branch.
    for (const char* name : {"/help/Help.chm", "/help/index.html"}) {
        QFile f(folder.path() + name);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    mnuHelpHTM_Click();
    ASSERT_EQ(fake.shell.calls.size(), 1u);
    EXPECT_EQ(fake.shell.calls[0].target, folder.path().toStdString() + "/help/Help.chm");
    EXPECT_EQ(fake.shell.calls[0].verb, "Open");

    fake.shell.calls.clear();
    fake.shell.results = {31};  // nothing registered for compiled help
    mnuHelpHTM_Click();
    // The compiled help is still tried first. When that call fails, a second call opens the HTML
    // index.
    ASSERT_EQ(fake.shell.calls.size(), 2u);
    EXPECT_EQ(fake.shell.calls[1].target, folder.path().toStdString() + "/help/index.html");
}

TEST_F(MenuTest, LockTogglesPlaysAndWrites) {
    // Any value other than "1", including empty, locks the widget, and only "1" unlocks it.
    const std::pair<const char*, const char*> table[] = {{"", "1"}, {"2", "1"}, {"0", "1"}, {"1", "0"}};
    for (const auto& [before, after] : table) {
        gbl.preventDragging = before;
        fake.sound.played.clear();
        mnuLockWidget_Click();
        EXPECT_EQ(gbl.preventDragging, after) << before;
        EXPECT_EQ(setting("preventDragging"), after);
        EXPECT_EQ(menu().mnuLockWidget->isChecked(), std::string(after) == "1");
        EXPECT_EQ(gbl.planetWidget->Locked(), std::string(after) == "1");
        // The lock sound plays in both directions of the toggle, and the new value is written to
        // the settings file.
        EXPECT_EQ(fake.sound.played, std::vector<std::string>{sound("lock.wav")});
    }
}

TEST_F(MenuTest, FunctionsSwitches) {
    // Each switch writes gaugeFunctions and sets both check marks so that exactly one is on. Only
    // turning functions on plays a sound, ting.wav.
    mnuSwitchOff_Click();
    EXPECT_EQ(setting("gaugeFunctions"), "0");
    EXPECT_TRUE(menu().mnuSwitchOff->isChecked());
    EXPECT_FALSE(menu().mnuTurnFunctionsOn->isChecked());
    EXPECT_TRUE(fake.sound.played.empty());
    mnuTurnFunctionsOn_Click();
    EXPECT_EQ(setting("gaugeFunctions"), "1");
    EXPECT_FALSE(menu().mnuSwitchOff->isChecked());
    EXPECT_TRUE(menu().mnuTurnFunctionsOn->isChecked());
    EXPECT_EQ(fake.sound.played, std::vector<std::string>{sound("ting.wav")});
}

TEST_F(MenuTest, SoundsOnlyWhenEnabledAndPresent) {
    gbl.enableSounds = "0";
    // With sounds disabled, even a present file such as lock.wav is not played.
    mnuLockWidget_Click();
    EXPECT_TRUE(fake.sound.played.empty());
    gbl.enableSounds = "1";
    // With sounds enabled, a file that does not exist is skipped silently and raises no message
    // box.
    playMenuSound("missing.wav");
    EXPECT_TRUE(fake.sound.played.empty());
    EXPECT_TRUE(fake.messageBox.calls.empty());
}

TEST_F(MenuTest, OnePageHelpIsCentredInTwipsAndHidesOnClick) {
    mnuHelpSplash_Click();
    helpForm& help = helpWindow();
    EXPECT_TRUE(help.isVisible());
    EXPECT_EQ(fake.sound.played, std::vector<std::string>{sound("till.wav")});
    // 1920 x 1080 at 15 twips per pixel, window 680 x 517.
    EXPECT_EQ(help.x(), 620);
    // The centring works out as (1920 − 680) / 2 = 620 and (1080 − 517) / 2 = 281.5, which comes
    // out as 281.
    EXPECT_EQ(help.y(), 281);
    help.picHelp_Click();
    EXPECT_FALSE(help.isVisible());
    EXPECT_EQ(fake.sound.played.back(), sound("ting.wav"));
    // Clicking the picture only hides the form, so it stays loaded for the next show.
    EXPECT_TRUE(helpFormLoaded());

    // When the command is used again, a minimised help form is restored and not just left visible.
    help.showMinimized();
    mnuHelpSplash_Click();
    EXPECT_FALSE(help.isMinimized());
    EXPECT_TRUE(help.isVisible());
}

TEST_F(MenuTest, CloseSavesAndEnds) {
    // Quitting writes the window position before ending with code 0.
    mnuQuit_Click();
    EXPECT_EQ(fake.process.exitCodes, std::vector<int>{0});
    EXPECT_NE(setting("maximiseFormX"), "");
}

}  // namespace
}  // namespace orrelis
