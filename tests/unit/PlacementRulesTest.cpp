// The placement rules as a pure function, and mainScreen as the adapter that
// feeds them from the global record and applies the result through the
// hooks: no widget is started here.

#include "core/GlobalState.h"
#include "core/Hooks.h"
#include "placement/PlacementRules.h"
#include "placement/ScreenGeometry.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace orrelis {
namespace {

// One row of the table: the name shown for the case, the input given to placementRules, then the
// expected result. An empty percentage string expects an empty percentage in the output.
struct RulesCase {
    const char* name;
    PlacementInput in;
    // Expected.
    const char* orientation;
    WindowPosition window;
    bool hide;
    const char* hPercent;
    const char* vPercent;
};

// gtest calls this overload to print a parameter, so a failing row shows its name.
void PrintTo(const RulesCase& c, std::ostream* os) { *os << c.name; }

// Fills only the screen size, the window position and the orientation recorded before. An empty
// previous orientation means none was recorded yet, and every other field keeps its default.
PlacementInput on(int width, int height, WindowPosition window, const char* previous = "") {
    PlacementInput in;
    in.screenWidthPixels = width;
    in.screenHeightPixels = height;
    in.screenOrientation = previous;
    in.window = window;
    return in;
}

// Changes a copy of the input through the lambda and returns it, so each row starts from on(...)
// and sets only the fields it tests.
template <class F>
PlacementInput with(PlacementInput in, F change) {
    change(in);
    return in;
}

// On 1920 by 1080 a negative left becomes 10 and a negative top 0. A left of 1900 or a top of 1040
// is pulled back to 150 short of the edge: 1920 - 150 = 1770 and 1080 - 150 = 930. A square screen
// counts as portrait. aspectHidden 2 hides in landscape and 1 in portrait.
const RulesCase kCases[] = {
    {"WideIsLandscape", on(1920, 1080, {300, 200}), "landscape", {300, 200}, false, "", ""},
    {"SquareIsPortrait", on(1024, 1024, {300, 200}), "portrait", {300, 200}, false, "", ""},
    {"LeftOfTheScreenComesBackTo10", on(1920, 1080, {-400, -30}), "landscape", {10, 0}, false, "", ""},
    {"PastTheRightEdge", on(1920, 1080, {1900, 200}), "landscape", {1770, 200}, false, "", ""},
    {"PastTheBottomEdge", on(1920, 1080, {300, 1040}), "landscape", {300, 930}, false, "", ""},
    {"LandscapePlace",
     with(on(1920, 1080, {300, 200}), [](PlacementInput& in) {
         in.widgetLandscape = "1";
         in.landscapeHoffset = "100";
         in.landscapeYoffset = "120";
     }),
     "landscape", {100, 120}, false, "", ""},
    {"LandscapePlaceNeedsAnHorizontalOffset",
     with(on(1920, 1080, {300, 200}), [](PlacementInput& in) {
         // Without a horizontal offset the stored place is not used, even though the vertical
         // offset is set.
         in.widgetLandscape = "1";
         in.landscapeYoffset = "120";
     }),
     "landscape", {300, 200}, false, "", ""},
    {"PortraitPlaceReadsLeadingNumbers",
     with(on(1080, 1920, {300, 200}), [](PlacementInput& in) {
         in.widgetPortrait = "1";
         // Only the leading number counts: the space is skipped and px is ignored, giving 40.
         in.portraitHoffset = " 40px";
         in.portraitYoffset = "900";
     }),
     "portrait", {40, 900}, false, "", ""},
    {"PortraitPlaceIgnoredInLandscape",
     with(on(1920, 1080, {300, 200}), [](PlacementInput& in) { in.widgetPortrait = "1"; }), "landscape",
     {300, 200}, false, "", ""},
    {"HiddenInLandscape", with(on(1920, 1080, {300, 200}), [](PlacementInput& in) { in.aspectHidden = "2"; }),
     "landscape", {300, 200}, true, "", ""},
    {"HiddenInPortrait", with(on(1080, 1920, {300, 200}), [](PlacementInput& in) { in.aspectHidden = "1"; }),
     "portrait", {300, 200}, true, "", ""},
    {"HidingForTheOtherOrientation",
     with(on(1080, 1920, {300, 200}), [](PlacementInput& in) { in.aspectHidden = "2"; }), "portrait",
     {300, 200}, false, "", ""},
    {"ProportionalStoresPercentages",
     with(on(2000, 1000, {500, 250}), [](PlacementInput& in) { in.widgetPosition = "1"; }), "landscape",
     {500, 250}, false, "25", "25"},
    {"ProportionalTurnPlacesAtPercentages",
     with(on(1000, 2000, {500, 250}, "landscape"),
          [](PlacementInput& in) {
              // The previous orientation was landscape and the screen is now 1000 by 2000, so the
              // window goes to 25% of 1000 = 250 and 50% of 2000 = 1000. The percentages come back
              // unchanged.
              in.widgetPosition = "1";
              in.hLocationPercPrefValue = "25";
              in.vLocationPercPrefValue = "50";
          }),
     "portrait", {250, 1000}, false, "25", "50"},
    {"ProportionalSameOrientationStays",
     with(on(2000, 1000, {500, 250}, "landscape"),
          [](PlacementInput& in) {
              // No turn: the window stays where it is and the percentages are recomputed from it.
              // 500 / 2000 and 250 / 1000 give 25 and 25 in place of 10 and 10.
              in.widgetPosition = "1";
              in.hLocationPercPrefValue = "10";
              in.vLocationPercPrefValue = "10";
          }),
     "landscape", {500, 250}, false, "25", "25"},
    {"FixedPositionKeepsThePercentages",
     with(on(1000, 2000, {500, 250}, "landscape"),
          [](PlacementInput& in) {
              // widgetPosition is not 1, so the turn moves nothing and the stored 10 and 20 pass
              // straight through.
              in.hLocationPercPrefValue = "10";
              in.vLocationPercPrefValue = "20";
          }),
     "portrait", {500, 250}, false, "10", "20"},
};

class PlacementRules : public ::testing::TestWithParam<RulesCase> {};

TEST_P(PlacementRules, GiveOrientationPositionHidingAndPercentages) {
    const RulesCase& c = GetParam();
    const PlacementResult out = placementRules(c.in);
    EXPECT_EQ(out.screenOrientation, c.orientation);
    EXPECT_EQ(out.window.left, c.window.left);
    EXPECT_EQ(out.window.top, c.window.top);
    EXPECT_EQ(out.hide, c.hide);
    EXPECT_EQ(out.hLocationPercPrefValue, c.hPercent);
    EXPECT_EQ(out.vLocationPercPrefValue, c.vPercent);
}

INSTANTIATE_TEST_SUITE_P(Placement, PlacementRules, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

// mainScreen with the planet's window replaced by recording hooks.
class MainScreenAdapter : public ::testing::Test {
protected:
    // Saves the real hooks for TearDown, resets the global record, and points the planet hooks at
    // this fixture. The position comes from window, each move is recorded in order and each hide
    // is counted.
    void SetUp() override {
        saved_ = hooks();
        initialiseGlobalVars();
        hooks().planetPosition = [this] { return window; };
        hooks().movePlanet = [this](WindowPosition at) { moves.push_back(at); };
        hooks().makePlanetInvisible = [this] { ++invisible; };
    }
    // Restores the hooks and resets the record, so no later test runs lambdas that capture this
    // fixture or sees the values set here.
    void TearDown() override {
        hooks() = saved_;
        initialiseGlobalVars();
    }

    std::optional<WindowPosition> window;
    std::vector<WindowPosition> moves;
    int invisible = 0;

private:
    Hooks saved_;
};

// 1900 is pulled back to 1770 and aspectHidden 2 hides the widget in landscape. widgetPosition 1
// stores the percentage of the moved left: 1770 / 1920 * 100 = 92.1875.
TEST_F(MainScreenAdapter, AppliesTheResultToTheWindowAndTheRecord) {
    window = WindowPosition{1900, 200};
    gbl.screenWidthPixels = 1920;
    gbl.screenHeightPixels = 1080;
    gbl.aspectHidden = "2";
    gbl.widgetPosition = "1";
    mainScreen();
    ASSERT_EQ(moves.size(), 1u);
    EXPECT_EQ(moves[0].left, 1770);
    EXPECT_EQ(moves[0].top, 200);
    EXPECT_EQ(invisible, 1);
    EXPECT_EQ(gbl.screenOrientation, "landscape");
    EXPECT_EQ(gbl.hLocationPercPrefValue, "92.1875");
}

// A position the rules accept gives no move call at all, not a move to the same place.
TEST_F(MainScreenAdapter, LeavesAWindowInPlaceAlone) {
    window = WindowPosition{300, 200};
    gbl.screenWidthPixels = 1920;
    gbl.screenHeightPixels = 1080;
    mainScreen();
    EXPECT_TRUE(moves.empty());
    EXPECT_EQ(invisible, 0);
    EXPECT_EQ(gbl.screenOrientation, "landscape");
}

// window is left empty, so the adapter stops before any rule runs: there is no hide despite
// aspectHidden, and no orientation is recorded.
TEST_F(MainScreenAdapter, DoesNothingWithoutAWindow) {
    gbl.screenWidthPixels = 1920;
    gbl.screenHeightPixels = 1080;
    gbl.aspectHidden = "2";
    mainScreen();
    EXPECT_TRUE(moves.empty());
    EXPECT_EQ(invisible, 0);
    EXPECT_EQ(gbl.screenOrientation, "");
}

}  // namespace
}  // namespace orrelis
