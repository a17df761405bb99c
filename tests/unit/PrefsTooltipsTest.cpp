/*
 * Tests the tooltip and balloon-help behaviour of the preferences window against widget trees
 * whose objects carry the window's control names. Balloon tests call showBalloonHelp on a named
 * area and inspect the single current BalloonTip through currentToolTip. Standard tooltip tests
 * run setPrefsTooltips over a whole window and read back each control's toolTip. The string
 * settings gbl.enableTooltips and gbl.enableBalloonTooltips gate both kinds, and
 * initialiseGlobalVars resets them before each fixture test. Replaced balloons are deleted later
 * through deleteLater, so tests flush deferred deletes before checking a QPointer.
 */
#include "core/GlobalState.h"
#include "prefs/BalloonTip.h"
#include "prefs/PrefsTooltips.h"
#include "prefs/modTooltips.h"

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QPointer>

#include <gtest/gtest.h>

#include <map>
#include <set>

namespace orrelis {
namespace {

// Runs every pending deleteLater for all objects at once, so a QPointer to a replaced balloon
// reads null afterwards; without this call a dropped balloon would still look alive.
void flushDeletes() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

// Counts BalloonTip windows among all top-level widgets, hidden ones included, so it only reports
// 1 after deferred deletes are flushed.
int balloonWindows() {
    int count = 0;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (qobject_cast<BalloonTip*>(w)) ++count;
    return count;
}

// ------------------------------------------------------------ balloons

struct BalloonArea {
    // Object name of the widget that shows balloon help.
    const char* area;
    const char* setting;  // the setting that lets it show
    // Expected windowTitle of the balloon for this area.
    const char* title;
};

// Seventeen areas, each outer frame listed before its Inner frame; SetUp relies on that order to
// find the parent. fraPosition and fraPositionInner are gated by different settings.
const BalloonArea kBalloonAreas[] = {
    {"fraAbout", "enableTooltips", "Help on the About Tab"},
    {"fraConfig", "enableTooltips", "Help on Configuration"},
    {"fraConfigInner", "enableTooltips", "Help on Configuration"},
    {"fraDevelopment", "enableBalloonTooltips", "Help on the Development Tab"},
    {"fraDevelopmentInner", "enableBalloonTooltips", "Help on the Development Tab"},
    {"fraFonts", "enableBalloonTooltips", "Help on Setting the Fonts"},
    {"fraFontsInner", "enableBalloonTooltips", "Help on Setting the Fonts"},
    {"fraGeneral", "enableBalloonTooltips", "Help on Essential Configuration"},
    {"fraGeneralInner", "enableBalloonTooltips", "Help on Essential Configuration"},
    {"fraPosition", "enableTooltips", "Help on Tablet Positioning"},
    {"fraPositionInner", "enableBalloonTooltips", "Help on Tablet Positioning"},
    {"fraSounds", "enableTooltips", "Help on Configuring Sounds"},
    {"fraSoundsInner", "enableTooltips", "Help on Configuring Sounds"},
    {"fraWindow", "enableTooltips", "Help on Window Opacity and Window Level"},
    {"fraWindowInner", "enableTooltips", "Help on Window Opacity and Window Level"},
    {"chkEnableResizing", "enableTooltips", "Help on Resizing"},
    {"txtPrefsFontCurrentSize", "enableBalloonTooltips", "Help on Setting the Font size Dynamically"},
};

// Stands in for the preferences window: every balloon area, inner frames
// inside their outer frames, and a frame without balloon help.
class PrefsWindow : public ::testing::Test {
protected:
    // initialiseGlobalVars resets gbl so one test's settings never carry into the next.
    void SetUp() override {
        initialiseGlobalVars();
        for (const BalloonArea& a : kBalloonAreas) {
            const QString name = a.area;
            QWidget* parent = &window;
            // chopped(5) strips "Inner", so "fraConfigInner" is placed inside "fraConfig"; if the
            // outer frame were not yet created, find would return nullptr and the frame would
            // become a top-level window.
            if (name.endsWith("Inner")) parent = find(name.chopped(5));
            // The name prefix picks the widget class: "chk" gives a QCheckBox, "txt" a QLineEdit,
            // anything else a plain QWidget.
            QWidget* w = name.startsWith("chk")   ? static_cast<QWidget*>(new QCheckBox(parent))
                         : name.startsWith("txt") ? static_cast<QWidget*>(new QLineEdit(parent))
                                                  : new QWidget(parent);
            w->setObjectName(name);
        }
        // An area absent from the balloon table, used to check that it gets no balloon.
        auto* cover = new QWidget(&window);
        cover->setObjectName("fraScrollbarCover");
    }
    // Destroys the current balloon and flushes its deletion so no BalloonTip window is left over
    // for the next test's balloonWindows count.
    void TearDown() override {
        DestroyToolTip();
        flushDeletes();
    }
    // findChild searches recursively, so Inner frames nested in their outer frames are found too.
    QWidget* find(const QString& name) { return window.findChild<QWidget*>(name); }
    void setBoth(const std::string& tooltips, const std::string& balloons) {
        gbl.enableTooltips = tooltips;
        gbl.enableBalloonTooltips = balloons;
    }

    // Parent of every area widget; they are all deleted with the fixture.
    QWidget window;
};

struct GateCase {
    BalloonArea area;
    // Whether the area's own setting is switched on; the other setting always gets the opposite
    // value.
    bool on;
};

void PrintTo(const GateCase& c, std::ostream* os) { *os << c.area.area << (c.on ? " on" : " off"); }

class BalloonGate : public PrefsWindow, public ::testing::WithParamInterface<GateCase> {};

// Each area follows its own setting and not the other one.
TEST_P(BalloonGate, FollowsItsSetting) {
    // The area's own setting gets "1" when on and "0" when off, and the other setting the reverse.
    // For fraDevelopment on, that is enableTooltips "0" and enableBalloonTooltips "1", so a
    // balloon proves the area ignores the other setting.
    const GateCase& c = GetParam();
    const bool byTooltips = std::string(c.area.setting) == "enableTooltips";
    const std::string mine = c.on ? "1" : "0", others = c.on ? "0" : "1";
    setBoth(byTooltips ? mine : others, byTooltips ? others : mine);

    QWidget* area = find(c.area.area);
    ASSERT_NE(area, nullptr);
    showBalloonHelp(area);
    // With its own setting at "0", no balloon may exist even though the other setting is "1".
    if (!c.on) {
        EXPECT_EQ(currentToolTip(), nullptr);
        return;
    }
    BalloonTip* tip = currentToolTip();
    ASSERT_NE(tip, nullptr);
    EXPECT_EQ(tip->target(), area);
    EXPECT_EQ(tip->windowTitle(), c.area.title);
    // Each line of the balloon's text is at most 50 characters.
    for (const QString& line : tip->lines()) EXPECT_LE(line.size(), 50) << line.toStdString();
}

// Every area with both on and off, 17 × 2 = 34 cases.
std::vector<GateCase> gateCases() {
    std::vector<GateCase> cases;
    for (const BalloonArea& a : kBalloonAreas)
        for (bool on : {true, false}) cases.push_back({a, on});
    return cases;
}

// Test names become e.g. "fraConfig_On" and "fraConfig_Off".
INSTANTIATE_TEST_SUITE_P(Tooltips, BalloonGate, ::testing::ValuesIn(gateCases()), [](const auto& info) {
    return std::string(info.param.area.area) + (info.param.on ? "_On" : "_Off");
});

// Only the exact string "1" turns a setting on: empty, "0", "true", "1 " with a trailing space and
// "yes" all leave both a tooltips-gated area and a balloon-gated area without a balloon.
TEST_F(PrefsWindow, OnlyExactlyOneSwitchesOn) {
    for (const char* value : {"", "0", "true", "1 ", "yes"}) {
        setBoth(value, value);
        showBalloonHelp(find("fraConfig"));
        showBalloonHelp(find("fraGeneral"));
        EXPECT_EQ(currentToolTip(), nullptr) << value;
    }
}

// An unknown area and a null widget both leave currentToolTip null, with both settings on.
TEST_F(PrefsWindow, AreaWithoutBalloonHelpMakesNothing) {
    setBoth("1", "1");
    showBalloonHelp(find("fraScrollbarCover"));
    showBalloonHelp(nullptr);
    EXPECT_EQ(currentToolTip(), nullptr);
}

// Asking again for the same area keeps the same balloon object. A different area hides the old one
// at once and deletes it later. Going back to the first area makes a new balloon rather than
// reusing one; after each flush exactly one balloon window remains.
TEST_F(PrefsWindow, SameAreaAgainKeepsTheBalloonAnotherReplacesItBackMakesANewOne) {
    setBoth("1", "1");
    showBalloonHelp(find("fraConfig"));
    QPointer<BalloonTip> first = currentToolTip();
    showBalloonHelp(find("fraConfig"));
    showBalloonHelp(find("fraConfig"));
    flushDeletes();
    ASSERT_TRUE(first);
    EXPECT_EQ(currentToolTip(), first);

    showBalloonHelp(find("fraSounds"));
    QPointer<BalloonTip> second = currentToolTip();
    ASSERT_TRUE(second);
    // Hidden immediately, though its deletion is still pending until the flush below.
    EXPECT_FALSE(first->isVisible());
    flushDeletes();
    EXPECT_FALSE(first);
    EXPECT_EQ(second->windowTitle(), "Help on Configuring Sounds");
    EXPECT_EQ(balloonWindows(), 1);

    showBalloonHelp(find("fraConfig"));
    flushDeletes();
    EXPECT_FALSE(second);
    ASSERT_NE(currentToolTip(), nullptr);
    EXPECT_EQ(currentToolTip()->target(), find("fraConfig"));
    EXPECT_EQ(balloonWindows(), 1);
}

// An Inner frame is a distinct target: it replaces the outer frame's balloon even though both
// share the same title.
TEST_F(PrefsWindow, OuterAndInnerFrameAreDifferentTargets) {
    setBoth("1", "1");
    showBalloonHelp(find("fraGeneral"));
    QPointer<BalloonTip> outer = currentToolTip();
    showBalloonHelp(find("fraGeneralInner"));
    flushDeletes();
    EXPECT_FALSE(outer);
    ASSERT_NE(currentToolTip(), nullptr);
    EXPECT_EQ(currentToolTip()->target(), find("fraGeneralInner"));
    EXPECT_EQ(currentToolTip()->windowTitle(), "Help on Essential Configuration");
}

// Once a balloon is shown, asking again for the same area after both settings go to "0" leaves
// that balloon current and alive.
TEST_F(PrefsWindow, MadeBalloonStaysWhenItsSettingGoesOff) {
    setBoth("1", "1");
    showBalloonHelp(find("fraWindow"));
    QPointer<BalloonTip> tip = currentToolTip();
    setBoth("0", "0");
    showBalloonHelp(find("fraWindow"));
    flushDeletes();
    EXPECT_TRUE(tip);
    EXPECT_EQ(currentToolTip(), tip);
}

// fraPosition is gated by enableTooltips and fraPositionInner by enableBalloonTooltips, yet both
// show the same lines. Joining the lines with single spaces rebuilds the full text, so the
// wrapping only splits at spaces.
TEST_F(PrefsWindow, PositionFramesShareTitleAndText) {
    setBoth("1", "1");
    showBalloonHelp(find("fraPosition"));
    const QStringList outer = currentToolTip()->lines();
    showBalloonHelp(find("fraPositionInner"));
    EXPECT_EQ(currentToolTip()->lines(), outer);
    EXPECT_EQ(outer.join(' '),
              "This tab allows you to determine the X and Y positioning of your widget in landscape and "
              "portrait screen modes. Best left well alone unless you use Linux on a tablet.");
}

// emplace fails on a repeated area, so each area appears in only one row. Together with the size
// and membership checks, the table covers exactly the 17 areas of kBalloonAreas.
TEST(BalloonHelpTable, CoversExactlyTheBalloonAreasWithTheirFixedTexts) {
    std::map<std::string, const BalloonHelp*> rows;
    for (const BalloonHelp& help : balloonHelpTable())
        for (const std::string& area : help.areas) EXPECT_TRUE(rows.emplace(area, &help).second) << area;
    ASSERT_EQ(rows.size(), std::size(kBalloonAreas));
    for (const BalloonArea& a : kBalloonAreas) ASSERT_TRUE(rows.count(a.area)) << a.area;

    EXPECT_EQ(rows["fraConfig"]->text,
              "The configuration panel is the location for optional configuration items. These items "
              "change how planet operates, configure them to suit your needs and your mode of operation.");
    EXPECT_EQ(rows["fraDevelopment"]->text,
              "This tab contains elements that will assist in debugging and developing this program further. ");
    EXPECT_EQ(rows["fraSounds"]->text,
              "The sound panel allows you to configure the sounds that occur within gblPl. Some of the "
              "animations have associated sounds, you can control these here..");
    EXPECT_EQ(rows["chkEnableResizing"]->text,
              "This allows you to resize the whole prefs window by dragging the bottom right corner of the "
              "window. It provides an alternative method of supporting high DPI screens.");
    // Written for this program: about the program, nothing about Windows.
    for (const char* area : {"fraAbout", "fraWindow", "fraFonts"}) {
        // These three texts must name the program and avoid each listed word.
        EXPECT_NE(rows[area]->text.find("Orrelis"), std::string::npos) << area;
        for (const char* foreign : {"Windows", "gblPl", "bundled"})
            EXPECT_EQ(rows[area]->text.find(foreign), std::string::npos) << area << " mentions " << foreign;
    }
    // fraWindow's text must be between 550 and 630 characters long.
    EXPECT_NEAR(static_cast<double>(rows["fraWindow"]->text.size()), 590, 40);
}

// ------------------------------------------------------------ standard

// nullptr: a text written for this program (checked separately).
const std::map<std::string, const char*> kStandard = {
    {"imgConfig", "Opens the configuration tab"},
    {"imgConfigClicked", "Opens the configuration tab"},
    {"imgDevelopment", "Opens the Development tab"},
    {"imgDevelopmentClicked", "Opens the Development tab"},
    {"imgPosition", "Opens the Position tab"},
    {"imgPositionClicked", "Opens the Position tab"},
    {"btnSave", "Save the changes you have made to the preferences"},
    {"btnHelp", "Open the help utility"},
    {"imgSounds", "Opens the Sounds tab"},
    {"imgSoundsClicked", "Opens the Sounds tab"},
    {"btnCancel", "Close the utility"},
    {"imgWindow", "Opens the Window tab"},
    {"imgWindowClicked", "Opens the Window tab"},
    {"lblWindow", "Opens the Window tab"},
    {"imgFonts", "Opens the Fonts tab"},
    {"imgFontsClicked", "Opens the Fonts tab"},
    {"imgGeneral", "Opens the general tab"},
    {"imgGeneralClicked", "Opens the general tab"},
    {"lblPosition6",
     "Tablets only. Don't fiddle with this unless you really know what you are doing. Here you can choose "
     "whether this planet widget is hidden by default in either landscape or portrait mode or not at all. "
     "This option allows you to have certain widgets that do not obscure the screen in either landscape or "
     "portrait. If you accidentally set it so you can't find your widget on screen then change the setting "
     "here to NONE."},
    {"chkGenStartup", "Check this box to enable the automatic start of the program when you log in."},
    {"chkGaugeFunctions", "When checked this box enables any functionality. Any adjustment takes place instantly. "},
    {"txtPortraitYoffset", "Field to hold the vertical offset for the widget position in portrait mode."},
    {"txtPortraitHoffset", "Field to hold the horizontal offset for the widget position in portrait mode."},
    {"txtLandscapeVoffset", "Field to hold the vertical offset for the widget position in landscape mode."},
    {"txtLandscapeHoffset", "Field to hold the horizontal offset for the widget position in landscape mode."},
    {"cmbWidgetLandscape",
     "The widget can be locked into landscape mode, it ensures that the widget always appears where you want "
     "it to. Using the fields below, you can assign a default x/y position for Landscape mode. "},
    {"cmbWidgetPortrait",
     "The widget can be locked into portrait mode, it ensures that the widget always appears where you want "
     "it to. Using the fields below, you can assign a default x/y position for portrait mode. "},
    {"cmbWidgetPosition",
     "Tablets only. The widget can be positioned proportionally when switching between portrait/landscape. "
     "If you want to enable this, disable the options below."},
    {"cmbAspectHidden",
     " Here you can choose whether the widget is hidden by default in either landscape or portrait mode or "
     "not at all. This allows you to have certain widgets that do not obscure the screen in one mode or "
     "another. If you accidentally set it so you can't find it on screen then change the setting here to "
     "none."},
    {"chkEnableSounds",
     "Check this box to enable or disable all of the sounds used during any animation on the main screen."},
    {"btnDefaultEditor", nullptr},
    {"txtDblClickCommand", "Enter a command for the gauge to operate when double-clicked."},
    {"btnOpenFile", "Click to select a particular file for the gauge to run or open when double-clicked."},
    {"txtOpenFile", "Enter a particular file for the gauge to run or open when double-clicked."},
    {"cmbDebug", "Choose to set debug mode."},
    {"txtPrefsFontSize", "Choose a font size that fits the text boxes"},
    {"btnPrefsFont", "The Font Selector."},
    {"txtPrefsFont",
     "Disabled for manual input. Choose a font via the font selector to be used only for this preferences "
     "window"},
    {"cmbWindowLevel",
     "You can determine the window position here. Set to bottom to keep the widget below other windows."},
    {"cmbHidingTime", "."},
    {"chkEnableResizing", "Provides an alternative method of supporting high DPI screens."},
    {"chkPreventDragging",
     "Checking this box turns off the ability to drag the program with the mouse. The locking in position "
     "effect takes place instantly."},
    {"chkIgnoreMouse", "Checking this box causes the program to ignore all mouse events."},
    {"sliOpacity", "Set the transparency of the program. Any change in opacity takes place instantly."},
    {"cmbScrollWheelDirection",
     "To change the direction of the mouse scroll wheel when resiziing the planet gauge."},
    {"chkEnableBalloonTooltips",
     "Check the box to enable larger balloon tooltips for all controls on the main program"},
    {"chkShowTaskbar", "Check the box to show the widget in the taskbar"},
    {"chkEnableTooltips", "Check the box to enable tooltips for all controls on the main program"},
    {"sliGaugeSize",
     "Adjust to a percentage of the original size. Any adjustment in size takes place instantly (you can "
     "also use Ctrl+Mousewheel hovering over the planet itself)."},
    {"btnFacebook", "This will link you to the our Steampunk/Dieselpunk program users Group."},
    {"imgAbout", "Opens the About tab"},
    {"btnAboutDebugInfo", "This gives access to the debugging tool"},
    {"btnDonate", "Buy me a Kofi! This button opens a browser window and connects to Kofi donation page"},
    {"btnUpdate",
     "Here you can visit the update location where you can download new versions of the programs."},
    {"lblFontsTab0", nullptr},
    {"lblFontsTab1", nullptr},
    {"lblFontsTab2", nullptr},
    {"lblFontsTab6", nullptr},
    {"lblFontsTab7", "Choose a font size that fits the text boxes"},
    {"txtPrefsFontCurrentSize",
     "Disabled for manual input. Shows the current font size when form resizing is enabled."},
    {"lblCurrentFontsTab",
     "Disabled for manual input. Shows the current font size when form resizing is enabled."},
};

// Flattens standardTooltips into a map from control name to text. A name listed under two entries
// fails the emplace check and keeps its first text.
std::map<std::string, std::string> tableTexts() {
    std::map<std::string, std::string> texts;
    for (const StandardTooltip& entry : standardTooltips())
        for (const std::string& name : entry.controls) EXPECT_TRUE(texts.emplace(name, entry.text).second) << name;
    return texts;
}

// The names in the table must equal the names in kStandard. Texts are compared only where
// kStandard gives one, and the count guard keeps at from throwing on a missing name, which the set
// comparison already reports.
TEST(StandardTooltipTable, HasExactlyTheWindowsControlsWithTheirTexts) {
    const auto texts = tableTexts();
    std::set<std::string> expectedNames, tableNames;
    for (const auto& [name, text] : kStandard) expectedNames.insert(name);
    for (const auto& [name, text] : texts) tableNames.insert(name);
    EXPECT_EQ(tableNames, expectedNames);
    for (const auto& [name, text] : kStandard)
        if (text && texts.count(name)) {
            EXPECT_EQ(texts.at(name), text) << name;
        }
}

// Checks the five texts kStandard leaves null: each longer than 20 characters, on one line, free
// of the listed words, and, for two of them, containing a keyword.
TEST(StandardTooltipTable, OwnTextsFitThisProgram) {
    const auto texts = tableTexts();
    for (const char* name : {"btnDefaultEditor", "lblFontsTab0", "lblFontsTab1", "lblFontsTab2", "lblFontsTab6"}) {
        ASSERT_TRUE(texts.count(name)) << name;
        const std::string& text = texts.at(name);
        EXPECT_GT(text.size(), 20u) << name;
        EXPECT_EQ(text.find('\n'), std::string::npos) << name;
        for (const char* foreign : {"Windows", "Centurion", ".ttf"})
            EXPECT_EQ(text.find(foreign), std::string::npos) << name << " mentions " << foreign;
    }
    EXPECT_NE(texts.at("btnDefaultEditor").find("source"), std::string::npos);
    EXPECT_NE(texts.at("lblFontsTab0").find("font"), std::string::npos);
}

struct SettingCase {
    const char* name;
    // Assigned to gbl.enableTooltips before setPrefsTooltips runs.
    const char* value;
    bool on;
};

void PrintTo(const SettingCase& c, std::ostream* os) { *os << c.name; }

class StandardTooltips : public ::testing::TestWithParam<SettingCase> {
protected:
    // Each control except btnFacebook is created under nested with the tooltip "from the layout",
    // so a passing test shows setPrefsTooltips overwrites it. Reparenting nested afterwards puts
    // the controls two levels below window, so the search must be recursive.
    void SetUp() override {
        initialiseGlobalVars();
        for (const auto& [name, text] : kStandard) {
            if (name == "btnFacebook") continue;  // a control the window lacks
            auto* control = new QWidget(&nested);
            control->setObjectName(QString::fromStdString(name));
            control->setToolTip("from the layout");
        }
        nested.setParent(&window);
        keep = new QWidget(&window);
        keep->setObjectName("lblGitHub");
        keep->setToolTip("kept");
    }
    // window is declared before nested, so nested is destroyed first and detaches itself from
    // window. In the reverse order, window would try to delete a member object.
    QWidget window;
    QWidget nested;  // controls sit in frames, not directly in the window
    // A control absent from the table, owned by window; its tooltip must survive unchanged.
    QWidget* keep = nullptr;
};

TEST_P(StandardTooltips, FollowTheSetting) {
    const SettingCase& c = GetParam();
    gbl.enableTooltips = c.value;
    setPrefsTooltips(window);
    const auto texts = tableTexts();
    for (const auto& [name, expected] : kStandard) {
        if (name == "btnFacebook") continue;
        auto* control = window.findChild<QWidget*>(QString::fromStdString(name));
        ASSERT_NE(control, nullptr) << name;
        const std::string shown = control->toolTip().toStdString();
        // Off means an empty tooltip. On means the kStandard text, or the table's own text where
        // kStandard gives nullptr.
        const std::string wanted = !c.on ? "" : expected ? expected : texts.at(name);
        EXPECT_EQ(shown, wanted) << name;
    }
    EXPECT_EQ(keep->toolTip(), "kept");
    EXPECT_EQ(window.findChild<QWidget*>("txtPrefsFontSize")->toolTip(),
              c.on ? "Choose a font size that fits the text boxes" : "");
}

// Starts from the opposite setting and then switches, so each call must both set and clear
// tooltips, not only apply them once.
TEST_P(StandardTooltips, FollowAChangeBackAndForth) {
    const SettingCase& c = GetParam();
    gbl.enableTooltips = c.on ? "0" : "1";
    setPrefsTooltips(window);
    gbl.enableTooltips = c.value;
    setPrefsTooltips(window);
    const QString shown = window.findChild<QWidget*>("lblWindow")->toolTip();
    EXPECT_EQ(shown, c.on ? "Opens the Window tab" : "");
    EXPECT_EQ(window.findChild<QWidget*>("lblPosition6")->toolTip().isEmpty(), !c.on);
}

// Only "1" turns tooltips on; "0", the empty string and "true" all clear them.
INSTANTIATE_TEST_SUITE_P(Tooltips, StandardTooltips,
                         ::testing::Values(SettingCase{"One", "1", true}, SettingCase{"Zero", "0", false},
                                           SettingCase{"Empty", "", false}, SettingCase{"True", "true", false}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace orrelis
