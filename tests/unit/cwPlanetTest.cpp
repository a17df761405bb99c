/*
 * Checks the planet widget through its public calls: how zoom is clamped and when a change asks
 * for a redraw, where the picture sits, which mouse keys let the wheel resize it and what size
 * goes back into the settings, how hiding restores opacity, and how the painted form matches the
 * picture. Each fixture writes a settings text and then calls start() before it reads any state.
 * The painting cases compare a grab of the form with the source PNG scaled to the same size.
 */
#include "core/GlobalState.h"
#include "menu/menuForm.h"
#include "support/WidgetFixture.h"
#include "widget/cfMain.h"
#include "widget/cwPlanet.h"

#include <QImage>

#include <QSignalSpy>

namespace orrelis {
namespace {

class PlanetTest : public testing::WidgetFixture {
protected:
    // The settings are written before start(), and the planet is taken from gbl only after start()
    // has run.
    void SetUp() override {
        WidgetFixture::SetUp();
        writeSettings("firstTimeRun=false\r\n");
        start();
        planet = gbl.planetWidget;
        ASSERT_NE(planet, nullptr);
    }
    cwPlanet* planet = nullptr;
};

// Each row first resets the zoom to 0.3, so the new value always differs and exactly one redraw is
// expected. Out-of-range values land on a bound: 5 gives 1.2, and -3 or 0 give 0.05. The last step
// sets the current zoom again and must ask for no redraw.
TEST_F(PlanetTest, ZoomIsClampedAndAnEqualValueDoesNotRedraw) {
    const std::pair<double, double> table[] = {{5, 1.2},   {0.01, 0.05}, {0, 0.05}, {1.2, 1.2},
                                               {0.05, 0.05}, {0.5, 0.5}, {-3, 0.05}};
    for (const auto& [in, out] : table) {
        planet->setZoom(0.3);
        QSignalSpy redraws(&planet->Widget(), &toolkit::WidgetBase::RefreshRequested);
        planet->setZoom(in);
        EXPECT_DOUBLE_EQ(planet->Zoom(), out) << in;
        EXPECT_EQ(redraws.count(), 1) << in;
    }
    QSignalSpy redraws(&planet->Widget(), &toolkit::WidgetBase::RefreshRequested);
    planet->setZoom(planet->Zoom());
    EXPECT_EQ(redraws.count(), 0);
}

// These match the zoom-1 placement used below, scaled by 0.25: 570 × 0.25 = 142.5, 15 × 0.25 =
// 3.75 and 27 × 0.25 = 6.75.
TEST_F(PlanetTest, DefaultSizeDrawsTheSquareWhereTheSettingsPutIt) {
    // gaugeSize 25: 142.5 pixels square with its corner at (3.75, 6.75).
    const QRectF box = planet->pictureRect();
    EXPECT_DOUBLE_EQ(box.x(), 3.75);
    EXPECT_DOUBLE_EQ(box.y(), 6.75);
    EXPECT_DOUBLE_EQ(box.width(), 142.5);
}

TEST_F(PlanetTest, DirectionTextRedrawsOnlyWhenItChanges) {
    QSignalSpy redraws(&planet->Widget(), &toolkit::WidgetBase::RefreshRequested);
    planet->setZoomDirection(planet->ZoomDirection());
    EXPECT_EQ(redraws.count(), 0);
    planet->setZoomDirection("up");
    EXPECT_EQ(planet->ZoomDirection(), "up");
    EXPECT_EQ(redraws.count(), 1);
}

// mouseKeys combines flags as the case names use them: 8 is Ctrl, 4 is Shift and 1 is the left
// button. written is the gaugeSize text expected in both gbl and the settings file.
struct WheelCase {
    const char* name;
    int mouseKeys;
    const char* direction;
    int lineOffset;
    double zoomBefore;
    double zoomAfter;  // < 0: nothing changes and nothing is written
    const char* written;
};

// Failure messages name the case instead of dumping its bytes.
void PrintTo(const WheelCase& c, std::ostream* os) { *os << c.name; }

class PlanetWheel : public PlanetTest, public ::testing::WithParamInterface<WheelCase> {};

TEST_P(PlanetWheel, OnlyCtrlAloneResizes) {
    const WheelCase& c = GetParam();
    planet->setZoomDirection(c.direction);
    planet->setZoom(c.zoomBefore);
    planet->W_MouseWheel(c.mouseKeys, 0, c.lineOffset, 10, 10);
    // A negative zoomAfter marks an ignored wheel turn. The zoom stays the same, and the settings
    // must hold no gaugeSize value.
    if (c.zoomAfter < 0) {
        EXPECT_DOUBLE_EQ(planet->Zoom(), c.zoomBefore);
        EXPECT_EQ(setting("gaugeSize"), "");
        return;
    }
    // Sums of 0.02 steps carry floating error, hence a tolerance rather than exact equality.
    EXPECT_NEAR(planet->Zoom(), c.zoomAfter, 1e-12);
    EXPECT_EQ(gbl.gaugeSize, c.written);
    EXPECT_EQ(setting("gaugeSize"), c.written);
}

INSTANTIATE_TEST_SUITE_P(
    Wheel, PlanetWheel,
    ::testing::Values(WheelCase{"DownGrowsWithPositiveLines", 8, "down", 1, 0.25, 0.27, "27"},
                      WheelCase{"DownShrinksWithNegativeLines", 8, "down", -1, 0.25, 0.23, "23"},
                      WheelCase{"UpGrowsWhenTurnedAway", 8, "up", -1, 0.25, 0.27, "27"},
                      WheelCase{"ThreeLines", 8, "up", 3, 0.25, 0.19, "19"},
                      WheelCase{"StopsAtTheTop", 8, "down", 1, 1.2, 1.2, "120"},
                      WheelCase{"StopsAtTheBottom", 8, "down", -5, 0.06, 0.05, "5"},
                      WheelCase{"WheelAlone", 0, "down", 1, 0.25, -1, ""},
                      WheelCase{"CtrlAndShift", 8 | 4, "down", 1, 0.25, -1, ""},
                      WheelCase{"CtrlAndLeftButton", 8 | 1, "down", 1, 0.25, -1, ""},
                      WheelCase{"ShiftAlone", 4, "down", 1, 0.25, -1, ""}),
    [](const auto& info) { return std::string(info.param.name); });

// With ignoreMouse set, Ctrl and the wheel leave the zoom alone, but the right button (2) still
// shows the main menu. The menu is hidden at the end so later tests start with it closed.
TEST_F(PlanetTest, IgnoreMouseStopsTheWheelButNotTheMenu) {
    gbl.ignoreMouse = "1";
    planet->setZoom(0.25);
    planet->W_MouseWheel(8, 0, 1, 10, 10);
    EXPECT_DOUBLE_EQ(planet->Zoom(), 0.25);
    planet->W_MouseDown(2, 0, 10, 10);
    EXPECT_TRUE(menuForm::instance().mnuMainMenu->isVisible());
    menuForm::instance().mnuMainMenu->hide();
}

TEST_F(PlanetTest, LeftButtonOpensNoMenu) {
    planet->W_MouseDown(1, 0, 10, 10);
    EXPECT_FALSE(menuForm::instance().mnuMainMenu->isVisible());
}

// Hiding drops the opacity to 0. Showing again reads gbl.opacity at that moment, so changing it
// from 100 to 40 while hidden gives 0.4, not the 1.0 set earlier. The repeated show adds no
// redraw, which leaves two in all.
TEST_F(PlanetTest, HidingRestoresOpacityFromTheCurrentSetting) {
    gbl.opacity = "100";
    planet->setOpacity(1.0);
    QSignalSpy redraws(&planet->Widget(), &toolkit::WidgetBase::RefreshRequested);
    planet->setHidden(true);
    EXPECT_DOUBLE_EQ(planet->opacity(), 0);
    gbl.opacity = "40";
    planet->setHidden(false);
    EXPECT_DOUBLE_EQ(planet->opacity(), 0.4);
    planet->setHidden(false);
    EXPECT_EQ(redraws.count(), 2);
}

// The opaque box of the planet picture drawn 570 pixels square at (0, 0).
QRect opaqueBoxOfThePicture() {
    const QImage picture = QImage(QString(ORRELIS_SOURCE_DIR) + "/resources/images/Orrelis.png")
                               .scaled(570, 570, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                               .convertToFormat(QImage::Format_ARGB32);
    QRect box;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            if (qAlpha(picture.pixel(x, y)) > 128) box |= QRect(x, y, 1, 1);
    return box;
}

QRect opaqueBoxOf(const QImage& shot) {
    QRect box;
    for (int y = 0; y < shot.height(); ++y)
        for (int x = 0; x < shot.width(); ++x)
            if (qAlpha(shot.pixel(x, y)) > 128) box |= QRect(x, y, 1, 1);
    return box;
}

struct OpacityCase {
    const char* opacity;  // the setting
    int centreAlpha;      // the planet's centre pixel
};

void PrintTo(const OpacityCase& c, std::ostream* os) { *os << "opacity=" << c.opacity << " alpha " << c.centreAlpha; }

class PlanetPainting : public testing::WidgetFixture, public ::testing::WithParamInterface<OpacityCase> {};

// gaugeSize=100 means zoom 1, so the centre is (300, 312). Each of the four probes lies one pixel
// outside an edge of the square (x 14 and 585, y 26 and 597) and must be transparent. At opacity
// 50 the centre alpha must be near 128. The outline is compared only when the picture is fully
// opaque, allowing 2 pixels for smoothing.
TEST_P(PlanetPainting, TheFormShowsThePictureAtItsPlaceAndOpacity) {
    const auto& [opacity, centreAlpha] = GetParam();
    writeSettings(std::string("firstTimeRun=false\r\ngaugeSize=100\r\nopacity=") + opacity + "\r\n");
    start();
    const QImage shot = fMain().planetForm->grab().toImage().convertToFormat(QImage::Format_ARGB32);
    // At zoom 1 the picture is drawn 570 pixels square at (15, 27).
    const QPoint centre(15 + 285, 27 + 285);
    EXPECT_NEAR(qAlpha(shot.pixel(centre)), centreAlpha, 3);
    EXPECT_EQ(qAlpha(shot.pixel(14, 27 + 285)), 0);
    EXPECT_EQ(qAlpha(shot.pixel(15 + 285, 26)), 0);
    EXPECT_EQ(qAlpha(shot.pixel(15 + 570, 27 + 285)), 0);
    EXPECT_EQ(qAlpha(shot.pixel(15 + 285, 27 + 570)), 0);
    if (centreAlpha == 255) {
        const QRect expected = opaqueBoxOfThePicture().translated(15, 27);
        const QRect drawn = opaqueBoxOf(shot);
        EXPECT_LE(std::abs(drawn.left() - expected.left()), 2);
        EXPECT_LE(std::abs(drawn.top() - expected.top()), 2);
        EXPECT_LE(std::abs(drawn.right() - expected.right()), 2);
        EXPECT_LE(std::abs(drawn.bottom() - expected.bottom()), 2);
    }
}

INSTANTIATE_TEST_SUITE_P(PlanetTest, PlanetPainting,
                         ::testing::Values(OpacityCase{"100", 255}, OpacityCase{"50", 128}),
                         [](const auto& info) { return std::string("Opacity") + info.param.opacity; });

}  // namespace
}  // namespace orrelis
