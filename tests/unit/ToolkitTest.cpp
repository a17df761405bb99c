#include "core/ErrorTrap.h"
#include "platform/Toolkit.h"
#include "support/FakePlatform.h"

#include <QApplication>
#include <QSignalSpy>
#include <QWheelEvent>

#include <gtest/gtest.h>

namespace orrelis::toolkit {
namespace {

const std::string kPlanet = std::string(ORRELIS_SOURCE_DIR) + "/resources/images/Orrelis.png";

class Picture : public WidgetClass {
public:
    explicit Picture(double zoom) : zoom_(zoom) {
        QObject::connect(&w_, &WidgetBase::Paint, [this](PaintContext& cc, double, double, double, double) {
            cc.scale(zoom_, zoom_);
            cc.renderSurfaceContent("planet", 15, 27, 570, 570, 1, 1.0);
        });
    }
    WidgetBase& Widget() override { return w_; }

private:
    double zoom_;
    WidgetBase w_;
};

TEST(Toolkit, MissingPictureRaisesFileNotFound) {
    try {
        imageList().add("nothing", "/no/such/picture.png");
        FAIL();
    } catch (const VbError& e) {
        EXPECT_EQ(e.number(), kErrFileNotFound);
    }
}

TEST(Toolkit, OnlyPaintedPixelsBelongToTheWindow) {
    imageList().add("planet", kPlanet);
    Form form("planet Widget", 1200, 1200);
    form.Widgets().add(std::make_unique<Picture>(0.25), "planet widget", 0, 0, 1000, 1000);
    const QImage shot = form.grab().toImage();
    // The picture covers (3.75, 6.75) to (146.25, 149.25).
    EXPECT_GT(qAlpha(shot.pixel(75, 78)), 250);
    EXPECT_EQ(qAlpha(shot.pixel(600, 600)), 0);
    EXPECT_EQ(qAlpha(shot.pixel(2, 2)), 0);
    EXPECT_TRUE(form.shape().contains(QPoint(75, 78)));
    EXPECT_FALSE(form.shape().contains(QPoint(600, 600)));
    EXPECT_FALSE(form.shape().contains(QPoint(150, 150)));
    EXPECT_LE(form.shape().boundingRect().right(), 147);
}

TEST(Toolkit, ScaledPictureIsCachedPerSize) {
    imageList().add("planet", kPlanet);
    const QImage* first = &imageList().scaled("planet", QSize(143, 143)).image;
    const qint64 key = first->cacheKey();
    EXPECT_EQ(imageList().scaled("planet", QSize(143, 143)).image.cacheKey(), key);
    EXPECT_NE(imageList().scaled("planet", QSize(200, 200)).image.cacheKey(), key);
}

TEST(Toolkit, WheelNotchAwayFromTheUserIsMinusOneLine) {
    imageList().add("planet", kPlanet);
    Form form("planet Widget", 1200, 1200);
    auto* picture = form.Widgets().add(std::make_unique<Picture>(0.25), "planet widget", 0, 0, 1000, 1000);
    QSignalSpy wheel(&picture->Widget(), &WidgetBase::MouseWheel);
    QWheelEvent away(QPointF(70, 70), QPointF(70, 70), QPoint(), QPoint(0, 120), Qt::NoButton,
                     Qt::ControlModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(&form, &away);
    QWheelEvent half(QPointF(70, 70), QPointF(70, 70), QPoint(), QPoint(0, -60), Qt::NoButton,
                     Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(&form, &half);
    EXPECT_EQ(wheel.count(), 1);  // half a notch is not a line yet
    QApplication::sendEvent(&form, &half);
    ASSERT_EQ(wheel.count(), 2);
    EXPECT_EQ(wheel[0][0].toInt(), kMkControl);
    EXPECT_EQ(wheel[0][2].toInt(), -1);
    EXPECT_EQ(wheel[1][0].toInt(), 0);
    EXPECT_EQ(wheel[1][2].toInt(), 1);
}

TEST(Toolkit, MouseKeyMaskFromQtState) {
    struct Case {
        Qt::MouseButtons buttons;
        Qt::KeyboardModifiers modifiers;
        int mask;
    };
    const Case table[] = {
        {Qt::NoButton, Qt::ControlModifier, 8},
        {Qt::NoButton, Qt::ControlModifier | Qt::ShiftModifier, 12},
        {Qt::NoButton, Qt::ControlModifier | Qt::AltModifier, 8},  // Alt is not in the mask
        {Qt::LeftButton, Qt::ControlModifier, 9},
        {Qt::RightButton, Qt::NoModifier, 2},
        {Qt::MiddleButton, Qt::ShiftModifier, 0x14},
        {Qt::NoButton, Qt::NoModifier, 0},
    };
    for (const Case& c : table) EXPECT_EQ(mouseKeyMask(c.buttons, c.modifiers), c.mask);
}

TEST(Toolkit, KeyCodesAndShiftState) {
    EXPECT_EQ(windowsKeyCode(Qt::Key_F5), 116);
    EXPECT_EQ(windowsKeyCode(Qt::Key_Shift), 16);
    EXPECT_EQ(windowsKeyCode(Qt::Key_A), 65);
    EXPECT_EQ(shiftState(Qt::ShiftModifier | Qt::AltModifier), 5);
    EXPECT_EQ(shiftState(Qt::ControlModifier), 2);
    EXPECT_EQ(buttonNumber(Qt::RightButton), 2);
    EXPECT_EQ(buttonNumber(Qt::NoButton), 0);
}

TEST(Toolkit, FormsAreFramelessTranslucentAndCounted) {
    const int before = forms().count();
    {
        Form form("planet Widget", 350, 675);
        EXPECT_EQ(forms().count(), before + 1);
        EXPECT_TRUE(form.windowFlags() & Qt::FramelessWindowHint);
        EXPECT_TRUE(form.testAttribute(Qt::WA_TranslucentBackground));
        EXPECT_EQ(form.size(), QSize(350, 675));
    }
    EXPECT_EQ(forms().count(), before);
}

TEST(Toolkit, LevelsAndTaskbarAskTheWindowManagerForTheirStates) {
    testing::FakePlatform fake;
    Form form("planet Widget", 350, 675);
    struct Case {
        Form::Level level;
        bool taskbar;
        bool below, above, skipTaskbar, raised;
    };
    const Case table[] = {
        {Form::Level::Below, true, true, false, false, false},
        {Form::Level::Above, true, false, true, false, false},
        {Form::Level::Normal, true, false, false, false, true},
        {Form::Level::Below, false, true, false, true, false},
        {Form::Level::Normal, false, false, false, true, true},
    };
    for (const Case& c : table) {
        form.setShowInTaskbar(c.taskbar);
        fake.windowManager.events.clear();
        form.setLevel(c.level);
        EXPECT_EQ(form.level(), c.level);
        ASSERT_EQ(fake.windowManager.events.size(), c.raised ? 2u : 1u);
        const auto& hints = fake.windowManager.events[0];
        EXPECT_EQ(hints.window, &form);
        EXPECT_EQ(hints.what, "hints");
        EXPECT_EQ(hints.hints.below, c.below);
        EXPECT_EQ(hints.hints.above, c.above);
        EXPECT_EQ(hints.hints.skipTaskbar, c.skipTaskbar);
        if (c.raised) {
            EXPECT_EQ(fake.windowManager.events[1].what, "raise");
        }
    }
    fake.windowManager.events.clear();
    form.show();  // the states go out again when the window is made
    ASSERT_FALSE(fake.windowManager.events.empty());
    EXPECT_EQ(fake.windowManager.events.back().what, "hints");
    EXPECT_TRUE(fake.windowManager.events.back().hints.skipTaskbar);
}

}  // namespace
}  // namespace orrelis::toolkit
