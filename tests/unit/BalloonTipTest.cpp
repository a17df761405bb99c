/*
 * Tests the balloon tooltip in two parts: the pure geometry of placeBalloon against a fixed
 * 1000x800 screen, then the live balloon that CreateToolTip makes, currentToolTip returns and
 * DestroyToolTip removes, inside a real window. The behaviour fixture moves the mouse with QTest
 * and polls with waitFor, because showing and hiding run on the balloon's own delay and display
 * timers. The balloon is deleted through the event loop, so tests hold it in a QPointer and call
 * flushDeletes before checking whether it is gone. TearDown destroys and flushes, so no balloon or
 * its event watching carries into the next test.
 */
#include "prefs/BalloonTip.h"
#include "prefs/modTooltips.h"

#include <QApplication>
#include <QTest>

#include <gtest/gtest.h>

namespace orrelis {
namespace {

// ------------------------------------------------------------ placement

struct PlaceCase {
    const char* name;
    QPoint anchor;
    bool preferAbove;
    bool withStem;
    // Distance below the anchor that the stem aims at when the balloon goes below; with 20 and
    // anchor y 400, a balloon below starts at y 420.
    int clearanceBelow;
    // True when the window's bottom row must end right above the anchor, false when its top row
    // must start at anchor plus clearanceBelow.
    bool expectAbove;
};

// Lets gtest print a failing case by its name instead of its raw bytes.
void PrintTo(const PlaceCase& c, std::ostream* os) { *os << c.name; }

// With an 80-row body, an anchor at y 40 leaves only 40 rows above, so the balloon has to go
// below, and an anchor at x 990 forces a shift to the left.
const QRect kScreen(0, 0, 1000, 800);
const QSize kBody(200, 80);

class PlaceBalloonTest : public ::testing::TestWithParam<PlaceCase> {};

TEST_P(PlaceBalloonTest, StaysOnScreenAndPointsAtTheAnchor) {
    const PlaceCase& c = GetParam();
    // The window comes back in screen coordinates, while box (the body) and outline are relative
    // to the window's top-left corner.
    const BalloonGeometry g = placeBalloon(kBody, c.anchor, kScreen, c.preferAbove, c.withStem, c.clearanceBelow);
    // Where the stem's tip goes.
    const QPoint aim = c.expectAbove ? c.anchor : c.anchor + QPoint(0, c.clearanceBelow);

    EXPECT_TRUE(kScreen.contains(g.window)) << g.window.x() << "," << g.window.y();
    EXPECT_EQ(g.box.size(), kBody);
    if (c.expectAbove) {
        // QRect::bottom() is top + height - 1, so adding 1 gives the row just past the window; it
        // must equal the anchor row, with the stem ending just above the anchor.
        EXPECT_EQ(g.window.bottom() + 1, aim.y());
        // Above the anchor the body sits at the top of the window and the stem hangs below it.
        EXPECT_EQ(g.box.top(), 0);
    } else {
        // Below the anchor the window starts at the aim row and the body fills the bottom, leaving
        // room for the stem above it.
        EXPECT_EQ(g.window.top(), aim.y());
        EXPECT_EQ(g.box.bottom() + 1, g.window.height());
    }
    if (!c.withStem) {
        // Without a stem the window is exactly the body, with no extra rows for a stem.
        EXPECT_EQ(g.window.size(), kBody);
        return;
    }
    // The stem's tip sits on its aim: just inside the tip the shape is
    // filled, the body itself is clear of it by the stem's height.
    const QPoint tip = aim - g.window.topLeft();
    // Three pixels from the tip into the window: upward when the balloon is above, downward when
    // it is below.
    const int inward = c.expectAbove ? -3 : 3;
    // Steps toward the window's middle, because near an edge the stem leans inward, so the far
    // side of the tip can fall outside the window.
    const int side = tip.x() < g.window.width() / 2 ? 1 : -1;
    // One pixel beside the tip is still inside the stem, and twelve pixels beside it is not, so at
    // that depth the stem is narrower than twelve pixels and its tip sits on the aim.
    EXPECT_TRUE(g.outline.contains(QPointF(tip.x() + 0.5 + side, tip.y() + 0.5 + inward)));
    EXPECT_FALSE(g.outline.contains(QPointF(tip.x() + 0.5 + 12 * side, tip.y() + 0.5 + inward)));
    // The tip lies outside the body, so the stem has real length between body and aim.
    EXPECT_FALSE(g.box.contains(tip));
    // The outline covers the body as well as the stem.
    EXPECT_TRUE(g.outline.contains(QPointF(g.box.center())));
}

// AboveWhenThePointerLeavesNoRoomBelow: aim 700 + 20 = 720 leaves 80 rows, exactly the body, with
// no room for a stem, so the balloon goes above even though below was asked for.
INSTANTIATE_TEST_SUITE_P(
    Tooltips, PlaceBalloonTest,
    ::testing::Values(PlaceCase{"AboveTheMouseWhenThereIsRoom", {500, 400}, true, true, 20, true},
                      PlaceCase{"BelowThePointerNearTheTopOfTheScreen", {500, 40}, true, true, 20, false},
                      PlaceCase{"ShiftedLeftAtTheRightEdge", {990, 400}, true, true, 20, true},
                      PlaceCase{"AtTheLeftEdge", {2, 400}, true, true, 20, true},
                      PlaceCase{"BelowWhenAskedFor", {500, 400}, false, true, 0, false},
                      PlaceCase{"AboveWhenBelowHasNoRoom", {500, 790}, false, true, 0, true},
                      PlaceCase{"AboveWhenThePointerLeavesNoRoomBelow", {500, 700}, false, true, 20, true},
                      PlaceCase{"PlainRectangleHasNoStem", {500, 400}, true, false, 20, true}),
    [](const auto& info) { return std::string(info.param.name); });

// ------------------------------------------------------------ behaviour

void flushDeletes() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

// Processes events while polling the condition for up to 5000 ms, and returns false on timeout, so
// an ASSERT fails instead of hanging.
bool waitFor(const std::function<bool()>& condition) { return QTest::qWaitFor(condition, 5000); }

// A window with two areas side by side and a control outside them.
class BalloonBehaviour : public ::testing::Test {
protected:
    // The area (0..149) and the other control (200..349) leave a gap, so the mouse can sit on a
    // widget that is neither.
    void SetUp() override {
        window.resize(400, 200);
        area.setParent(&window);
        area.setGeometry(0, 0, 150, 150);
        other.setParent(&window);
        other.setGeometry(200, 0, 150, 150);
        window.show();
        // Mouse events need a mapped window; without exposure the moves below could be lost.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        // Through the area to the other control: the area has seen the mouse leave.
        QTest::mouseMove(&area, QPoint(75, 75));
        QTest::mouseMove(&other, QPoint(75, 75));
        // Each test starts with the mouse over the other control, outside the area.
        ASSERT_FALSE(area.underMouse());
    }
    void TearDown() override {
        // Destroying and flushing here keeps a balloon that is still watching from outliving the
        // area it watches.
        DestroyToolTip();
        flushDeletes();
    }
    // The colours are -1 and centring is off; the last two arguments are the rest delay and the
    // display time, in milliseconds.
    BalloonTip* make(int delayMs, int visibleMs) {
        CreateToolTip(&area, "Some help on this area of the window.", 1, "Help on the Area", -1, -1, false,
                      true, 50, delayMs, visibleMs);
        return currentToolTip();
    }

    QWidget window;
    QWidget area;
    QWidget other;
};

// What a second call for the same or another target, text or title does.
struct RepeatCase {
    const char* name;
    bool otherTarget;
    const char* text;
    const char* title;
    // DestroyToolTip is called between the two CreateToolTip calls.
    bool destroyedBetween;
    // True when the second call has to delete the first balloon and make a new one.
    bool expectNewWindow;
};

void PrintTo(const RepeatCase& c, std::ostream* os) { *os << c.name; }

class BalloonRepeat : public BalloonBehaviour, public ::testing::WithParamInterface<RepeatCase> {};

TEST_P(BalloonRepeat, KeepsOrReplacesTheWindow) {
    const RepeatCase& c = GetParam();
    // The QPointer becomes null once the first balloon is deleted, which is how a replacement is
    // detected.
    QPointer<BalloonTip> first = make(600, 7500);
    ASSERT_TRUE(first);
    if (c.destroyedBetween) DestroyToolTip();
    CreateToolTip(c.otherTarget ? &other : &area, c.text, 1, c.title, -1, -1, false, true, 50, 600, 7500);
    // A replaced balloon is removed by a deferred delete, so it has to be flushed before the
    // pointer can show that it is gone.
    flushDeletes();
    ASSERT_NE(currentToolTip(), nullptr);
    EXPECT_EQ(currentToolTip()->target(), c.otherTarget ? &other : &area);
    EXPECT_EQ(currentToolTip()->windowTitle(), c.title);
    if (c.expectNewWindow) {
        EXPECT_FALSE(first);  // the old one is gone
    } else {
        // An identical request reuses the existing balloon instead of rebuilding it.
        EXPECT_EQ(currentToolTip(), first);
    }
}

// Only the case where target, text and title all match and nothing is destroyed in between keeps
// the window; any difference, or a destroy, makes a new one.
INSTANTIATE_TEST_SUITE_P(
    Tooltips, BalloonRepeat,
    ::testing::Values(
        RepeatCase{"SameEverythingKeepsIt", false, "Some help on this area of the window.", "Help on the Area", false, false},
        RepeatCase{"OtherTarget", true, "Some help on this area of the window.", "Help on the Area", false, true},
        RepeatCase{"OtherText", false, "Other help.", "Help on the Area", false, true},
        RepeatCase{"OtherTitle", false, "Some help on this area of the window.", "Other Title", false, true},
        RepeatCase{"SameAfterDestroy", false, "Some help on this area of the window.", "Help on the Area", true, true}),
    [](const auto& info) { return std::string(info.param.name); });

// A frameless tooltip window that shows without activation does not take focus from the window
// under it.
TEST_F(BalloonBehaviour, IsAToolTipWindowNamedByItsTitle) {
    BalloonTip* tip = make(600, 7500);
    ASSERT_NE(tip, nullptr);
    EXPECT_EQ(tip->windowTitle(), "Help on the Area");
    EXPECT_TRUE(tip->windowFlags().testFlag(Qt::ToolTip));
    EXPECT_TRUE(tip->windowFlags().testFlag(Qt::FramelessWindowHint));
    EXPECT_TRUE(tip->testAttribute(Qt::WA_ShowWithoutActivating));
    EXPECT_EQ(tip->target(), &area);
    EXPECT_EQ(tip->lines(), QStringList{"Some help on this area of the window."});
}

// The two 45-character words, 91 characters joined, are broken at the space into two lines.
TEST_F(BalloonBehaviour, WrapsItsTextIntoLines) {
    CreateToolTip(&area, std::string(45, 'a') + " " + std::string(45, 'b'), 1, "T", -1, -1, false, true, 50,
                  600, 7500);
    ASSERT_NE(currentToolTip(), nullptr);
    EXPECT_EQ(currentToolTip()->lines(), (QStringList{QString(45, 'a'), QString(45, 'b')}));
}

TEST_F(BalloonBehaviour, ShowsAfterRestHidesOnLeaveAndShowsAgain) {
    BalloonTip* tip = make(20, 60000);
    ASSERT_NE(tip, nullptr);
    // waiting() shows the rest timer is armed; it stays off until the mouse enters the area.
    EXPECT_FALSE(tip->waiting());  // the mouse is elsewhere

    // Entering arms the rest delay, and the balloon stays hidden until it runs out.
    QTest::mouseMove(&area, QPoint(60, 70));
    EXPECT_TRUE(tip->waiting());
    EXPECT_FALSE(tip->isVisible());
    ASSERT_TRUE(waitFor([&] { return tip->isVisible(); }));
    // Shown at the mouse, not over it.
    EXPECT_FALSE(tip->geometry().contains(area.mapToGlobal(QPoint(60, 70))));
    EXPECT_LE((tip->geometry().center() - area.mapToGlobal(QPoint(60, 70))).manhattanLength(),
              tip->width() + tip->height());

    QTest::mouseMove(&area, QPoint(61, 71));
    EXPECT_TRUE(tip->isVisible());  // moving inside the area keeps it

    // Leaving the area hides the balloon and also stops the rest timer.
    QTest::mouseMove(&other, QPoint(75, 75));
    EXPECT_TRUE(waitFor([&] { return !tip->isVisible(); }));
    EXPECT_FALSE(tip->waiting());

    // Coming back shows the same balloon object again, without creating a new one.
    QTest::mouseMove(&area, QPoint(30, 30));
    EXPECT_TRUE(waitFor([&] { return tip->isVisible(); }));
    EXPECT_EQ(currentToolTip(), tip);
}

// The balloon and a control's own tooltip never show together: over a
// control of the area with a tooltip the balloon stays away or goes.
struct OwnTipCase {
    const char* name;
    const char* tooltip;
    // First rest over a free part of the area until the balloon shows, then move onto the control.
    bool restOverTheAreaFirst;
    // Whether the balloon is visible after the move onto the control.
    bool balloonAtTheEnd;
};

void PrintTo(const OwnTipCase& c, std::ostream* os) { *os << c.name; }

class BalloonOverAControl : public BalloonBehaviour, public ::testing::WithParamInterface<OwnTipCase> {};

TEST_P(BalloonOverAControl, GivesWayToTheControlsOwnTooltip) {
    const OwnTipCase& c = GetParam();
    // A child of the area, so while the mouse is over it the area still counts as the target.
    QWidget control(&area);
    control.setGeometry(20, 20, 60, 40);
    control.setToolTip(c.tooltip);
    control.show();
    // A 10 ms rest delay, so the 60 ms wait below is long enough for the balloon to have appeared.
    BalloonTip* tip = make(10, 60000);
    ASSERT_NE(tip, nullptr);
    if (c.restOverTheAreaFirst) {
        // (120, 120) lies outside the control at 20..79 by 20..59.
        QTest::mouseMove(&area, QPoint(120, 120));
        ASSERT_TRUE(waitFor([&] { return tip->isVisible(); }));
    }
    QTest::mouseMove(&control, QPoint(10, 10));
    QTest::qWait(60);
    EXPECT_EQ(tip->isVisible(), c.balloonAtTheEnd);
}

// Only a control with an empty tooltip lets the balloon show or stay; one with its own text keeps
// it hidden or hides it.
INSTANTIATE_TEST_SUITE_P(Tooltips, BalloonOverAControl,
    ::testing::Values(OwnTipCase{"ControlWithoutATooltip", "", false, true},
                      OwnTipCase{"ControlWithItsOwnTooltip", "Own help", false, false},
                      OwnTipCase{"ShownThenOntoAControlWithItsOwnTooltip", "Own help", true, false},
                      OwnTipCase{"ShownThenOntoAControlWithout", "", true, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(BalloonBehaviour, HidesAfterItsTimeAndComesBackAfterANewRest) {
    QTest::mouseMove(&area, QPoint(60, 70));
    // The mouse is already over the area when the balloon is made, so resting starts at once,
    // without an enter event.
    BalloonTip* tip = make(10, 50);
    ASSERT_NE(tip, nullptr);
    EXPECT_TRUE(tip->waiting());  // made while the mouse is over the area
    ASSERT_TRUE(waitFor([&] { return tip->isVisible(); }));
    // After the 50 ms display time it hides by itself and disarms, so it does not come back
    // without new movement.
    ASSERT_TRUE(waitFor([&] { return !tip->isVisible(); }));
    EXPECT_FALSE(tip->waiting());

    // A small move inside the area starts a new rest, which shows the balloon again.
    QTest::mouseMove(&area, QPoint(65, 70));
    EXPECT_TRUE(waitFor([&] { return tip->isVisible(); }));
}

TEST_F(BalloonBehaviour, ClickHidesIt) {
    QTest::mouseMove(&area, QPoint(60, 70));
    BalloonTip* tip = make(10, 60000);
    ASSERT_TRUE(waitFor([&] { return tip->isVisible(); }));
    QTest::mouseClick(&area, Qt::LeftButton, {}, QPoint(60, 70));
    // A click hides the balloon at once, with no waiting for an event.
    EXPECT_FALSE(tip->isVisible());
}

TEST_F(BalloonBehaviour, DestroyHidesAtOnceAndStopsWatching) {
    QTest::mouseMove(&area, QPoint(60, 70));
    QPointer<BalloonTip> tip = make(10, 60000);
    ASSERT_TRUE(waitFor([&] { return tip->isVisible(); }));

    // DestroyToolTip clears the current balloon and hides it right away, but leaves the deletion
    // to the event loop.
    DestroyToolTip();
    EXPECT_EQ(currentToolTip(), nullptr);
    ASSERT_TRUE(tip);  // deleted by the event loop, not inside the call
    EXPECT_FALSE(tip->isVisible());
    QTest::mouseMove(&area, QPoint(20, 20));
    // The hidden balloon no longer reacts to moves over the area.
    EXPECT_FALSE(tip && tip->waiting());
    flushDeletes();
    EXPECT_FALSE(tip);
    // Calling it with no balloon left must be harmless.
    DestroyToolTip();  // nothing left: does nothing
}

TEST_F(BalloonBehaviour, DestroyFromInsideTheTargetsOwnEventIsSafe) {
    // A handler of the target that destroys the balloon while the balloon
    // is filtering that very event.
    struct Destroyer : QObject {
        // Destroys the balloon on every mouse move over the area, while the balloon may be inside
        // its own handling of the same event.
        bool eventFilter(QObject*, QEvent* e) override {
            if (e->type() == QEvent::MouseMove) DestroyToolTip();
            return false;
        }
    } destroyer;
    QPointer<BalloonTip> tip = make(10, 60000);
    area.installEventFilter(&destroyer);
    QTest::mouseMove(&area, QPoint(60, 70));
    // The second move reaches the destroyer with no balloon left to destroy.
    QTest::mouseMove(&area, QPoint(61, 70));
    EXPECT_EQ(currentToolTip(), nullptr);
    flushDeletes();
    EXPECT_FALSE(tip);
}

TEST_F(BalloonBehaviour, GoesAwayWithItsTarget) {
    // A child created for this test and then deleted, so the balloon loses its target.
    auto* doomed = new QWidget(&window);
    CreateToolTip(doomed, "text", 1, "title", -1, -1, false, true, 50, 600, 7500);
    QPointer<BalloonTip> tip = currentToolTip();
    ASSERT_TRUE(tip);
    delete doomed;
    // The balloon follows its deleted target once deferred deletes run, and the current tooltip
    // becomes null.
    flushDeletes();
    EXPECT_FALSE(tip);
    EXPECT_EQ(currentToolTip(), nullptr);
}

// The seventh argument set to true centres the balloon on the target, so the balloon goes below
// the area whatever the mouse position.
TEST_F(BalloonBehaviour, CentredPointsAtTheMiddleOfTheTargetsLowerEdge) {
    QTest::mouseMove(&area, QPoint(10, 10));
    CreateToolTip(&area, "text", 1, "title", -1, -1, true, true, 50, 10, 60000);
    BalloonTip* tip = currentToolTip();
    ASSERT_TRUE(waitFor([&] { return tip->isVisible(); }));
    // The balloon's top is the global row just below the area's last row.
    EXPECT_EQ(tip->geometry().top(), area.mapToGlobal(QPoint(0, area.height())).y());
}

TEST_F(BalloonBehaviour, PaintsItsColoursWithAnOutline) {
    QTest::mouseMove(&area, QPoint(60, 70));
    // 0x00BBGGRR: text blue, background pale yellow.
    CreateToolTip(&area, "text", 1, "title", 0xFF0000, 0xC0FFFF, false, true, 50, 10, 60000);
    BalloonTip* tip = currentToolTip();
    ASSERT_TRUE(waitFor([&] { return tip->isVisible(); }));
    // Renders the balloon into an image so its pixel colours can be checked.
    const QImage shot = tip->grab().toImage();
    bool sawBack = false, sawText = false;
    for (int y = 0; y < shot.height(); ++y)
        for (int x = 0; x < shot.width(); ++x) {
            const QColor c = shot.pixelColor(x, y);
            // 0xC0FFFF read as 0x00BBGGRR is blue C0, green FF, red FF, so the background is
            // RGB(FF, FF, C0); 0xFF0000 likewise gives pure blue text.
            sawBack |= c == QColor(0xFF, 0xFF, 0xC0);
            sawText |= c == QColor(0, 0, 0xFF);
        }
    EXPECT_TRUE(sawBack);
    EXPECT_TRUE(sawText);
    // The top-left pixel lies outside the rounded outline: it is transparent in the image and
    // outside the window mask.
    EXPECT_EQ(qAlpha(shot.pixel(0, 0)), 0);  // a rounded corner
    EXPECT_FALSE(tip->mask().contains(QPoint(0, 0)));
}

}  // namespace
}  // namespace orrelis
