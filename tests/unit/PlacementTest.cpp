#include "core/GlobalState.h"
#include "platform/IniStore.h"
#include "placement/frmTimer.h"
#include "app/modMain.h"
#include "placement/Hiding.h"
#include "placement/ScreenGeometry.h"
#include "support/WidgetFixture.h"
#include "widget/cfMain.h"
#include "widget/cwPlanet.h"

namespace orrelis {
namespace {

// Fixture whose form is set by startOn; position() and every use of form need startOn to have run
// first.
class Placement : public testing::WidgetFixture {
protected:
    // Sets the fake screen size before start, so the first placement already sees it.
    // firstTimeRun=false is written first and the extra lines follow it, each ended by CRLF.
    void startOn(int width, int height, const std::string& lines = "") {
        fake.screen.width = width;
        fake.screen.height = height;
        writeSettings("firstTimeRun=false\r\n" + lines);
        start();
        form = fMain().planetForm.get();
        ASSERT_NE(form, nullptr);
    }
    QPoint position() const { return QPoint(form->Left(), form->Top()); }
    toolkit::Form* form = nullptr;
};

// One start-up scenario: the screen size, extra settings lines and where the form is moved before
// mainScreen, then the orientation, position and visibility expected afterwards.
struct PlacementCase {
    const char* name;
    int width, height;
    const char* settings;
    QPoint start;
    const char* orientation;
    QPoint expected;
    bool visible;
    QPoint origin = {0, 0};  // the primary screen's top-left corner on the desktop
};

// Failure messages name the case instead of dumping its bytes.
void PrintTo(const PlacementCase& c, std::ostream* os) { *os << c.name; }

class MainScreen : public Placement, public ::testing::WithParamInterface<PlacementCase> {};

// Moves the form and sets full opacity after start-up, so only this mainScreen call decides the
// place and the hiding. Visible means an opacity above zero.
TEST_P(MainScreen, AppliesTheRulesInOrder) {
    const PlacementCase& c = GetParam();
    fake.screen.left = c.origin.x();
    fake.screen.top = c.origin.y();
    startOn(c.width, c.height, c.settings);
    form->Move(c.start.x(), c.start.y());
    gbl.planetWidget->setOpacity(1);
    mainScreen();
    EXPECT_EQ(gbl.screenOrientation, c.orientation);
    EXPECT_EQ(position(), c.expected);
    EXPECT_EQ(gbl.planetWidget->opacity() > 0, c.visible);
}

// On 1920 by 1080 a left up to 1920 - 50 = 1870 stays, and 1871 is pulled back to 1920 - 150 =
// 1770. Tops work the same against 1030 and 930. A primary screen at x 1280 shifts these bounds:
// 1200 becomes 1280 + 10 = 1290, 3150 stays and 3151 goes to 3050. A primary at y 768 lifts a top
// of 700 to 768. A non-numeric horizontal offset still selects the stored place and puts the form
// at 0, 0.
INSTANTIATE_TEST_SUITE_P(
    Placement, MainScreen,
    ::testing::Values(
        PlacementCase{"Landscape", 1920, 1080, "", {300, 200}, "landscape", {300, 200}, true},
        PlacementCase{"TallPortrait", 1080, 1920, "", {300, 200}, "portrait", {300, 200}, true},
        PlacementCase{"SquareIsPortrait", 1024, 1024, "", {300, 200}, "portrait", {300, 200}, true},
        PlacementCase{"OffTheRightEdge", 1920, 1080, "", {1900, 200}, "landscape", {1770, 200}, true},
        PlacementCase{"BelowTheBottom", 1920, 1080, "", {300, 1040}, "landscape", {300, 930}, true},
        PlacementCase{"NegativeLeftAndTop", 1920, 1080, "", {-400, -30}, "landscape", {10, 0}, true},
        PlacementCase{"LeftAtWidthLess50Stays", 1920, 1080, "", {1870, 200}, "landscape", {1870, 200}, true},
        PlacementCase{"LeftAtWidthLess49IsPulledBack", 1920, 1080, "", {1871, 200}, "landscape", {1770, 200}, true},
        PlacementCase{"TopAtHeightLess50Stays", 1920, 1080, "", {300, 1030}, "landscape", {300, 1030}, true},
        PlacementCase{"TopAtHeightLess49IsPulledBack", 1920, 1080, "", {300, 1031}, "landscape", {300, 930}, true},
        PlacementCase{"LeftZeroAndTopZeroStay", 1920, 1080, "", {0, 0}, "landscape", {0, 0}, true},
        PlacementCase{"OnTheMonitorLeftOfThePrimary", 1920, 1080, "", {1200, 200}, "landscape", {1290, 200}, true,
                      {1280, 0}},
        PlacementCase{"InsideAPrimaryToTheRight", 1920, 1080, "", {3150, 1030}, "landscape", {3150, 1030}, true,
                      {1280, 0}},
        PlacementCase{"BeyondAPrimaryToTheRight", 1920, 1080, "", {3151, 1031}, "landscape", {3050, 930}, true,
                      {1280, 0}},
        PlacementCase{"AboveAPrimaryBelowAnother", 1920, 1080, "", {300, 700}, "landscape", {300, 768}, true,
                      {0, 768}},
        PlacementCase{"LandscapePositionOnAPrimaryToTheRight", 1920, 1080,
                      "widgetLandscape=1\r\nlandscapeHoffset=1500\r\nlandscapeYoffset=120\r\n", {300, 200},
                      "landscape", {1500, 120}, true, {1280, 0}},
        PlacementCase{"LandscapePosition", 1920, 1080, "widgetLandscape=1\r\nlandscapeHoffset=100\r\nlandscapeYoffset=120\r\n",
                      {300, 200}, "landscape", {100, 120}, true},
        PlacementCase{"LandscapeWithEmptyOffset", 1920, 1080, "widgetLandscape=1\r\nlandscapeYoffset=120\r\n",
                      {300, 200}, "landscape", {300, 200}, true},
        PlacementCase{"LandscapeOffsetNotNumeric", 1920, 1080, "widgetLandscape=1\r\nlandscapeHoffset=abc\r\n",
                      {300, 200}, "landscape", {0, 0}, true},
        PlacementCase{"PortraitPosition", 1080, 1920, "widgetPortrait=1\r\nportraitHoffset= 40px\r\nportraitYoffset=900\r\n",
                      {300, 200}, "portrait", {40, 900}, true},
        // An empty offset leaves the window where it is, as in landscape.
        PlacementCase{"PortraitWithEmptyOffsets", 1080, 1920, "widgetPortrait=1\r\n", {300, 200}, "portrait",
                      {300, 200}, true},
        PlacementCase{"PortraitPositionIgnoredInLandscape", 1920, 1080, "widgetPortrait=1\r\n", {300, 200},
                      "landscape", {300, 200}, true},
        PlacementCase{"HiddenInLandscape", 1920, 1080, "aspectHidden=2\r\n", {300, 200}, "landscape", {300, 200}, false},
        PlacementCase{"NotHiddenInPortrait", 1080, 1920, "aspectHidden=2\r\n", {300, 200}, "portrait", {300, 200}, true},
        PlacementCase{"HiddenInPortrait", 1080, 1920, "aspectHidden=1\r\n", {300, 200}, "portrait", {300, 200}, false}),
    [](const auto& info) { return std::string(info.param.name); });

// The table matches 1440 divided by the DPI. The screen size in twips is the pixel size times that
// value, 1920 * 15 = 28800 and 1080 * 15 = 16200, and the pixel width is kept as the old width.
TEST_F(Placement, TwipsPerPixelFollowTheDpi) {
    const std::pair<int, int> table[] = {{96, 15}, {120, 12}, {144, 10}, {192, 8}};
    for (const auto& [dpi, twips] : table) {
        fake.screen.dpiX = fake.screen.dpiY = dpi;
        determineScreenDimensions();
        EXPECT_EQ(gbl.twipsPerPixelX, twips) << dpi;
        EXPECT_EQ(gbl.twipsPerPixelY, twips) << dpi;
    }
    fake.screen.width = 1920;
    fake.screen.height = 1080;
    fake.screen.dpiX = fake.screen.dpiY = 96;
    determineScreenDimensions();
    EXPECT_EQ(gbl.screenWidthTwips, 28800);
    EXPECT_EQ(gbl.screenHeightTwips, 16200);
    EXPECT_EQ(gbl.oldScreenWidthPixels, 1920);
}

// With the primary screen at 1280, 200, the about form is created at its fixed size but not shown.
// The planet widget fills a 1000 by 1000 area at the form's origin.
TEST_F(Placement, FormsStartAtTheFirstDisplaysCorner) {
    fake.screen.left = 1280;
    fake.screen.top = 200;
    startOn(1920, 1080);
    EXPECT_EQ(fMain().aboutForm->size(), QSize(350, 675));
    EXPECT_FALSE(fMain().aboutForm->isVisible());
    EXPECT_EQ(fMain().planetForm->Widgets().item("planet widget")->geometry(), QRect(0, 0, 1000, 1000));
    // No stored position: (0, 0), which lies left of that screen and is
    // brought onto it.
    EXPECT_EQ(position(), QPoint(1290, 200));
    // After unloading, a form made for the current display starts exactly at that display's
    // corner, before any placement rule runs.
    unloadAllForms(false);
    createFormOnCurrentDisplay();
    ASSERT_TRUE(fMain().planetForm);
    EXPECT_EQ(QPoint(fMain().planetForm->Left(), fMain().planetForm->Top()), QPoint(1280, 200));
}

// Resizing to 0 by 0 must not run the rules. Otherwise they would pull 1900, 1050 back and, since
// a square counts as portrait, aspectHidden 1 would hide the widget.
TEST_F(Placement, NoScreenYetLeavesThePositionAlone) {
    startOn(1920, 1080, "maximiseFormX= 1900\r\nmaximiseFormY= 1050\r\naspectHidden=1\r\n");
    form->Move(1900, 1050);
    fake.screen.resize(0, 0);
    EXPECT_EQ(position(), QPoint(1900, 1050));
    EXPECT_EQ(gbl.screenOrientation, "landscape");
    EXPECT_DOUBLE_EQ(gbl.planetWidget->opacity(), 1.0);
}

// A changed size makes the tick apply the rules: at 1280 by 1024 a left of 1700 goes back to 1280
// - 150 = 1130, and 1280 is stored as the old width.
TEST_F(Placement, ResolutionChangeReappliesTheRulesOnTheNextTick) {
    startOn(1920, 1080, "maximiseFormX= 1700\r\nmaximiseFormY= 100\r\n");
    EXPECT_EQ(position(), QPoint(1700, 100));
    fake.screen.width = 1280;
    fake.screen.height = 1024;
    rotationTimer_Timer();
    EXPECT_EQ(position(), QPoint(1130, 100));
    EXPECT_EQ(gbl.oldScreenWidthPixels, 1280);
    form->Move(1500, 100);
    rotationTimer_Timer();  // same size: nothing runs
    EXPECT_EQ(position(), QPoint(1500, 100));
}

// The handler registered at start runs the check as soon as the screen changes, without waiting
// for a timer tick.
TEST_F(Placement, ScreenSignalRunsTheSameCheckAtOnce) {
    startOn(1920, 1080, "aspectHidden=1\r\nopacity=80\r\n");
    ASSERT_TRUE(fake.screen.onChange);
    fake.screen.resize(1080, 1920);
    EXPECT_EQ(gbl.screenOrientation, "portrait");
    EXPECT_DOUBLE_EQ(gbl.planetWidget->opacity(), 0);
    // Grabbing paints the form. While the widget is hidden the shape is empty; once it is shown
    // again at the stored opacity of 80, read as 0.8, the shape covers the picture's centre.
    form->grab();
    EXPECT_TRUE(form->shape().isEmpty());
    fake.screen.resize(1920, 1080);  // turned back: shown again
    EXPECT_DOUBLE_EQ(gbl.planetWidget->opacity(), 0.8);
    form->grab();  // paints, as the screen would
    EXPECT_TRUE(form->shape().contains(gbl.planetWidget->pictureRect().center().toPoint()));
}

TEST_F(Placement, AnUnhideRequestShowsAPlanetHiddenForTheOrientation) {
    startOn(1080, 1920, "aspectHidden=1\r\n");
    EXPECT_DOUBLE_EQ(gbl.planetWidget->opacity(), 0);
    // Writes the request another copy would leave in the settings file. The next settings tick
    // shows the widget and clears the key.
    ini::writeValue(settingsPath(), "Software\\Orrelis", "unhide", "true");
    settingsTimer_Timer();
    EXPECT_DOUBLE_EQ(gbl.planetWidget->opacity(), 1.0);
    EXPECT_EQ(setting("unhide"), "");
}

// A hide started while the widget is hidden by orientation outlasts the turn back to landscape.
TEST_F(Placement, TurningBackDoesNotEndAHideForAWhile) {
    startOn(1920, 1080, "aspectHidden=1\r\n");
    fake.screen.resize(1080, 1920);
    hideWidgetForAWhile();
    fake.screen.resize(1920, 1080);
    EXPECT_TRUE(gbl.planetWidget->Hidden());
    EXPECT_DOUBLE_EQ(gbl.planetWidget->opacity(), 0);
}

// Start-up stores 960 / 1920 = 50 and 270 / 1080 = 25 percent. In portrait these give 50% of 1080
// = 540 and 25% of 1920 = 480, and turning back restores 960, 270.
TEST_F(Placement, ProportionalPositionFollowsARotation) {
    startOn(1920, 1080, "widgetPosition=1\r\nmaximiseFormX= 960\r\nmaximiseFormY= 270\r\n");
    EXPECT_EQ(gbl.hLocationPercPrefValue, "50");
    EXPECT_EQ(gbl.vLocationPercPrefValue, "25");
    fake.screen.resize(1080, 1920);
    EXPECT_EQ(position(), QPoint(540, 480));
    fake.screen.resize(1920, 1080);
    EXPECT_EQ(position(), QPoint(960, 270));
}

// Without widgetPosition a turn keeps the stored place and no percentage is recorded.
TEST_F(Placement, WithoutProportionalPositionARotationKeepsThePlace) {
    startOn(1920, 1080, "maximiseFormX= 960\r\nmaximiseFormY= 270\r\n");
    fake.screen.resize(1080, 1920);
    EXPECT_EQ(position(), QPoint(960, 270));
    EXPECT_EQ(gbl.hLocationPercPrefValue, "");
}

}  // namespace
}  // namespace orrelis
