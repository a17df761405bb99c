#include "core/ErrorTrap.h"
#include "platform/Toolkit.h"
#include "support/FakePlatform.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QSignalSpy>
#include <QTest>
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
            cc.renderSurfaceContent("planet", 15, 27, 570, 570, 1, alpha_);
        });
        w_.setPaintBounds([this] { return QRectF(15 * zoom_, 27 * zoom_, 570 * zoom_, 570 * zoom_); });
    }
    WidgetBase& Widget() override { return w_; }
    void setZoom(double zoom) {
        zoom_ = zoom;
        w_.Refresh();
    }
    void setAlpha(double alpha) {
        alpha_ = alpha;
        w_.Refresh();
    }

private:
    double zoom_;
    double alpha_ = 1.0;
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

// A folder of small one-colour pictures.
class PictureFolder {
public:
    PictureFolder() { EXPECT_TRUE(dir_.isValid()); }
    std::string put(const QString& name, int size, QColor colour) {
        QImage image(size, size, QImage::Format_ARGB32);
        image.fill(colour);
        const QString path = dir_.path() + "/" + name;
        EXPECT_TRUE(image.save(path));
        return path.toStdString();
    }
    std::string putText(const QString& name) {
        QFile file(dir_.path() + "/" + name);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("not a picture");
        return file.fileName().toStdString();
    }

private:
    QTemporaryDir dir_;
};

TEST(Toolkit, UnreadablePictureRaisesNamingItsPathAndIsNotListed) {
    PictureFolder folder;
    struct Case {
        std::string path;
        int number;
    };
    const Case table[] = {
        {"/no/such/folder/picture.png", kErrFileNotFound},
        {folder.putText("damaged.png"), kErrInvalidPicture},
    };
    for (const Case& c : table) {
        for (const bool deferred : {false, true}) {
            SCOPED_TRACE(c.path + (deferred ? " (deferred)" : ""));
            try {
                if (deferred) {
                    imageList().addDeferred("broken", c.path);
                    EXPECT_TRUE(imageList().contains("broken"));  // not read yet
                    imageList().load("broken");
                } else {
                    imageList().add("broken", c.path);
                }
                ADD_FAILURE() << "no error";
            } catch (const VbError& e) {
                EXPECT_EQ(e.number(), c.number);
                EXPECT_NE(std::string(e.what()).find(c.path), std::string::npos) << e.what();
            }
            EXPECT_FALSE(imageList().contains("broken"));
            EXPECT_EQ(imageList().scaled("broken", QSize(10, 10)), nullptr);
        }
    }
}

TEST(Toolkit, DecodedPictureIsDroppedOnceTheCopiesStopChanging) {
    PictureFolder folder;
    const std::string path = folder.put("picture.png", 100, Qt::red);
    imageList().add("picture", path);
    EXPECT_TRUE(imageList().holdsDecoded("picture"));
    ASSERT_NE(imageList().scaled("picture", QSize(40, 40)), nullptr);
    // While the zoom changes, new sizes come from the picture held: the file
    // is not read again.
    ASSERT_TRUE(QFile::remove(QString::fromStdString(path)));
    const ImageList::Scaled* other = imageList().scaled("picture", QSize(60, 60));
    ASSERT_NE(other, nullptr);
    EXPECT_EQ(other->image.size(), QSize(60, 60));
    EXPECT_TRUE(imageList().holdsDecoded("picture"));

    QElapsedTimer clock;
    clock.start();
    while (imageList().holdsDecoded("picture") && clock.elapsed() < 5 * ImageList::kDropDecodedMs)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    EXPECT_FALSE(imageList().holdsDecoded("picture")) << "still held after " << clock.elapsed() << " ms";
    EXPECT_NE(imageList().scaled("picture", QSize(60, 60)), nullptr);  // the copy stays
    EXPECT_EQ(imageList().scaled("picture", QSize(70, 70)), nullptr);  // a new size needs the file
}

TEST(Toolkit, DoubleSizeFileServesCopiesLargerThanThePicture) {
    PictureFolder folder;
    const std::string single = folder.put("picture.png", 10, Qt::red);
    folder.put("picture@2x.png", 20, Qt::blue);
    const std::string alone = folder.put("alone.png", 10, Qt::red);
    struct Case {
        std::string path;
        int copy;
        QRgb colour;
    };
    const Case table[] = {
        {single, 8, qRgb(255, 0, 0)},  {single, 10, qRgb(255, 0, 0)}, {single, 11, qRgb(0, 0, 255)},
        {single, 20, qRgb(0, 0, 255)}, {single, 30, qRgb(0, 0, 255)}, {alone, 20, qRgb(255, 0, 0)},
    };
    for (const Case& c : table) {
        SCOPED_TRACE(c.path + " at " + std::to_string(c.copy));
        imageList().add("picture", c.path);
        EXPECT_EQ(imageList().size("picture"), QSize(10, 10));
        const ImageList::Scaled* scaled = imageList().scaled("picture", QSize(c.copy, c.copy));
        ASSERT_NE(scaled, nullptr);
        EXPECT_EQ(scaled->image.size(), QSize(c.copy, c.copy));
        EXPECT_EQ(scaled->image.pixel(c.copy / 2, c.copy / 2), c.colour | 0xff000000u);
        // Device pixels throughout: the opaque shape covers the whole copy.
        EXPECT_EQ(scaled->shape.boundingRect(), QRect(0, 0, c.copy, c.copy));
    }
}

// Paints the image-list picture "picture" into a box of the given size.
class Box : public WidgetClass {
public:
    explicit Box(int size) {
        QObject::connect(&w_, &WidgetBase::Paint, [size](PaintContext& cc, double, double, double, double) {
            cc.renderSurfaceContent("picture", 0, 0, size, size, 1, 1.0);
        });
    }
    WidgetBase& Widget() override { return w_; }

private:
    WidgetBase w_;
};

TEST(Toolkit, DoubleSizeCopyIsDrawnAtTheBoxSize) {
    PictureFolder folder;
    imageList().add("picture", folder.put("picture.png", 10, Qt::red));
    folder.put("picture@2x.png", 20, Qt::blue);
    imageList().add("picture", folder.put("picture.png", 10, Qt::red));  // now with its @2x file
    Form form("planet Widget", 40, 40);
    form.Widgets().add(std::make_unique<Box>(16), "box", 0, 0, 40, 40);
    const QImage shot = form.grab().toImage();
    EXPECT_EQ(shot.pixel(3, 3), qRgb(0, 0, 255));
    EXPECT_EQ(shot.pixel(14, 14), qRgb(0, 0, 255)) << "drawn smaller than its box";
    EXPECT_EQ(qAlpha(shot.pixel(17, 17)), 0);
    EXPECT_TRUE(form.shape().contains(QPoint(14, 14)));
}

// Saves a painter state, then fails in a trapped procedure.
class FailingPaint : public WidgetClass {
public:
    FailingPaint() {
        QObject::connect(&w_, &WidgetBase::Paint, [](PaintContext& cc, double, double, double, double) {
            cc.scale(3, 3);
            cc.save();
            cc.scale(2, 2);
            cc.renderSurfaceContent("no such picture", 0, 0, 570, 570, 1, 1.0);
            trapLeave("Draw", "Class Module test", [] { raiseError(kErrFileNotFound); });
            throw VbError(kErrInvalidCall);
        });
    }
    WidgetBase& Widget() override { return w_; }

private:
    WidgetBase w_;
};

TEST(Toolkit, FailingPaintShowsNoMessageAndLeavesThePainterAsItWas) {
    orrelis::testing::FakePlatform fake;
    Form form("planet Widget", 200, 200);
    auto* failing = form.Widgets().add(std::make_unique<FailingPaint>(), "failing", 10, 10, 100, 100);
    QImage target(200, 200, QImage::Format_ARGB32_Premultiplied);
    target.fill(Qt::transparent);
    QPainter painter(&target);
    painter.setOpacity(0.5);
    QRegion shape;
    for (int paint = 0; paint < 3; ++paint) failing->Widget().paintInto(painter, shape);
    EXPECT_TRUE(painter.transform().isIdentity()) << "a save left over from the paint";
    EXPECT_DOUBLE_EQ(painter.opacity(), 0.5);
    EXPECT_TRUE(shape.isEmpty());
    EXPECT_TRUE(fake.messageBox.calls.empty());
    painter.end();
    // Outside a paint the same trap reports as always.
    trapLeave("Draw", "Class Module test", [] { raiseError(kErrFileNotFound); });
    EXPECT_EQ(fake.messageBox.calls.size(), 1u);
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

TEST(Toolkit, FormSizedToContentFollowsItsWidgetsAndKeepsItsCorner) {
    imageList().add("planet", kPlanet);
    Form form("planet Widget", 1200, 1200);
    auto* picture = form.Widgets().add(std::make_unique<Picture>(0.25), "planet widget", 0, 0, 1000, 1000);
    EXPECT_EQ(form.size(), QSize(1200, 1200));  // as made until asked
    form.Move(300, 200);
    form.setSizeToContent(true);
    const std::pair<double, QSize> table[] = {
        {0.25, {147, 150}}, {1.2, {702, 717}}, {0.05, {30, 30}}, {2.0, {1000, 1000}}};
    for (const auto& [zoom, size] : table) {
        picture->setZoom(zoom);
        EXPECT_EQ(form.size(), size) << zoom;  // clipped to the widget's own box at the end
        EXPECT_EQ(form.pos(), QPoint(300, 200)) << zoom;
    }
}

TEST(Toolkit, BlankFormIsWithdrawnAndComesBackWhenItDrawsAgain) {
    imageList().add("planet", kPlanet);
    Form form("planet Widget", 200, 200);
    auto* picture = form.Widgets().add(std::make_unique<Picture>(0.25), "planet widget", 0, 0, 200, 200);
    form.setWithdrawnWhenBlank(true);
    form.Show();
    ASSERT_TRUE(QTest::qWaitFor([&] { return form.frameShown(); }, 3000));
    picture->setAlpha(0);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !form.isVisible(); }, 3000));
    EXPECT_TRUE(form.withdrawnBlank());
    form.Show();  // the program's own show leaves it off the screen while blank
    EXPECT_FALSE(form.isVisible());
    picture->setAlpha(1);
    ASSERT_TRUE(QTest::qWaitFor([&] { return form.isVisible(); }, 3000));
    EXPECT_FALSE(form.withdrawnBlank());
    ASSERT_TRUE(QTest::qWaitFor([&] { return form.shape().contains(QPoint(75, 78)); }, 3000));
    // Hidden by the program, it stays hidden whatever it draws.
    form.Hide();
    picture->setAlpha(0.5);
    QTest::qWait(50);
    EXPECT_FALSE(form.isVisible());
}

TEST(Toolkit, FormWithoutTheWishStaysMappedWhenBlank) {
    imageList().add("planet", kPlanet);
    Form form("planet Widget", 200, 200);
    auto* picture = form.Widgets().add(std::make_unique<Picture>(0.25), "planet widget", 0, 0, 200, 200);
    form.Show();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !form.shape().isEmpty(); }, 3000));
    picture->setAlpha(0);
    ASSERT_TRUE(QTest::qWaitFor([&] { return form.shape().isEmpty(); }, 3000));
    QTest::qWait(20);
    EXPECT_TRUE(form.isVisible());
}

// The window goes out with the shape of what its widgets draw, and until
// its first paint that shape follows every change of what they draw: a
// shape changed after the map exposes the window again (the first frame is
// then lost until the next paint), and a window shaped for a planet that is
// hidden before its first paint would show the bare window there.
TEST(Toolkit, FormIsShapedBeforeItsFirstPaint) {
    imageList().add("planet", kPlanet);
    Form form("planet Widget", 200, 200);
    auto* picture = form.Widgets().add(std::make_unique<Picture>(0.25), "planet widget", 0, 0, 200, 200);
    form.Show();
    EXPECT_TRUE(form.shape().contains(QPoint(75, 78)));  // no paint has run yet
    picture->setAlpha(0);
    EXPECT_TRUE(form.shape().isEmpty());
    picture->setAlpha(1);
    EXPECT_TRUE(form.shape().contains(QPoint(75, 78)));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    ASSERT_TRUE(QTest::qWaitFor([&] { return form.frameShown(); }, 3000));
    picture->setAlpha(0);  // after the first paint the paints keep the shape
    EXPECT_FALSE(form.shape().isEmpty());
    ASSERT_TRUE(QTest::qWaitFor([&] { return form.shape().isEmpty(); }, 3000));
}

// A window manager that puts the window elsewhere at the map than where it
// was shown (i3 moves a floating window without decorations down by a title
// bar) is asked once more for the place; a move of the program's own stands.
TEST(Toolkit, FormAsksAgainForThePlaceItWasShownAt) {
    imageList().add("planet", kPlanet);
    Form form("planet Widget", 200, 200);
    form.Widgets().add(std::make_unique<Picture>(0.25), "planet widget", 0, 0, 200, 200);
    form.Move(300, 200);
    form.Show();
    form.move(302, 220);  // as the window manager does at the map
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    ASSERT_TRUE(QTest::qWaitFor([&] { return form.pos() == QPoint(300, 200); }, 3000)) << form.pos().x();

    form.Hide();
    form.Show();
    form.Move(500, 300);  // the program's own, before the expose
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    QTest::qWait(20);
    EXPECT_EQ(form.pos(), QPoint(500, 300));
}

TEST(Toolkit, FirstFrameIsAnnouncedFromTheEventLoopOnceTheWindowShowsIt) {
    imageList().add("planet", kPlanet);
    Form form("planet Widget", 300, 300);
    form.Widgets().add(std::make_unique<Picture>(0.25), "planet widget", 0, 0, 300, 300);
    int frames = 0, steps = 0;
    QObject::connect(&form, &Form::FirstFrame, [&] { ++frames; });
    form.afterFirstFrame([&] { ++steps; });
    form.grab();  // drawn, but not on the screen
    form.show();
    form.repaint();
    EXPECT_EQ(frames, 0) << "announced inside the paint";
    for (int i = 0; i < 100 && !form.frameShown(); ++i) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    ASSERT_TRUE(form.frameShown());
    EXPECT_EQ(frames, 1);
    EXPECT_EQ(steps, 1);
    form.repaint();
    QCoreApplication::processEvents();
    EXPECT_EQ(frames, 1) << "announced again";
    // Once the frame is shown, a step runs from the event loop, not inside the call.
    form.afterFirstFrame([&] { ++steps; });
    EXPECT_EQ(steps, 1);
    QCoreApplication::processEvents();
    EXPECT_EQ(steps, 2);
}

TEST(Toolkit, ScaledPictureIsCachedPerSize) {
    imageList().add("planet", kPlanet);
    const qint64 key = imageList().scaled("planet", QSize(143, 143))->image.cacheKey();
    EXPECT_EQ(imageList().scaled("planet", QSize(143, 143))->image.cacheKey(), key);
    EXPECT_NE(imageList().scaled("planet", QSize(200, 200))->image.cacheKey(), key);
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
        EXPECT_TRUE(form.testAttribute(Qt::WA_ShowWithoutActivating));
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
        EXPECT_EQ(hints.hints.utility, c.skipTaskbar);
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

// A window manager stacks a window when it maps it, and some put a window
// shown without activation under the active one then: a Normal level set
// before the window is on the screen raises it again once it is exposed,
// and one set on an exposed window raises it once.
TEST(Toolkit, NormalLevelRaisesAgainOnceTheWindowIsOnTheScreen) {
    testing::FakePlatform fake;
    Form form("planet Widget", 350, 675);
    auto raises = [&] {
        return std::count_if(fake.windowManager.events.begin(), fake.windowManager.events.end(),
                             [](const auto& e) { return e.what == "raise"; });
    };
    auto showAgain = [&] {
        form.hide();
        form.show();
        return QTest::qWaitForWindowExposed(&form);
    };
    form.setLevel(Form::Level::Normal);
    EXPECT_EQ(raises(), 1);
    ASSERT_TRUE(showAgain());
    QCoreApplication::processEvents();
    EXPECT_EQ(raises(), 2);

    fake.windowManager.events.clear();
    form.setLevel(Form::Level::Normal);
    ASSERT_TRUE(showAgain());
    QCoreApplication::processEvents();
    EXPECT_EQ(raises(), 1);  // it was on the screen when asked

    fake.windowManager.events.clear();
    form.setLevel(Form::Level::Below);
    ASSERT_TRUE(showAgain());
    QCoreApplication::processEvents();
    EXPECT_EQ(raises(), 0);
}

}  // namespace
}  // namespace orrelis::toolkit
