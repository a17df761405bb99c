// How the window's shape changes what a repaint costs. A 1200 x 1200
// translucent window draws the planet picture, pre-scaled like the image
// list does, at zoom 1.2 and 0.25, and repaints the picture's box many times
// with its X shape set in these ways:
//   none         no shape at all;
//   exact/Qt     the opaque pixels as a QRegion given to QWidget::setMask:
//                Qt then clips its painting and its flush to the region's
//                hundreds of rectangles;
//   banded/Qt    the same area rounded out to bands of 8 rows (few rects);
//   exact/XShape the exact region set on the X window with XShape directly
//                (as toolkit::Form does), so Qt paints and flushes one box;
//   ... one-pass the same, without the paint event's own clearing (Qt has
//                cleared the region already) and with the picture drawn in
//                Source mode: one copy instead of a clear and a blend.
// Also times the steps of building a new scaled picture and its shape (what
// the first repaint after a wheel step does).
//
// Needs DISPLAY. Output rows: "row<TAB>section<TAB>what<TAB>value<TAB>note".

#include "BenchSupport.h"

#include <QBitmap>
#include <QImage>
#include <QPaintEvent>
#include <QPainter>
#include <QWidget>

#include <algorithm>
#include <functional>
#include <vector>

// Xlib and XShape after Qt (their macros would clash with Qt's names).
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/shape.h>

namespace {

using bench::median;
using bench::nowMs;
using bench::row;

QRegion opaqueShape(const QImage& image) { return QRegion(QBitmap::fromImage(image.createAlphaMask())); }

// The region rounded out to bands of `rows` rows: each band spans from its
// leftmost to its rightmost opaque pixel.
QRegion banded(const QRegion& exact, int rows) {
    const QRect box = exact.boundingRect();
    QRegion result;
    for (int y = box.top(); y <= box.bottom(); y += rows) {
        const QRegion band = exact & QRect(box.left(), y, box.width(), rows);
        if (!band.isEmpty()) {
            const QRect b = band.boundingRect();
            result += QRect(b.left(), y, b.width(), std::min(rows, box.bottom() + 1 - y));
        }
    }
    return result;
}

class PlanetWindow : public QWidget {
public:
    QImage picture;
    QPoint at;
    std::vector<double> paintTimes;
    int lastRects = 0;
    // No clearing of our own (Qt's xcb back buffer clears the repainted
    // region of a translucent window before the paint event) and the picture
    // drawn with CompositionMode_Source: one pass over the pixels, a copy
    // instead of a blend.
    bool onePass = false;

    PlanetWindow() : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint) {
        setAttribute(Qt::WA_TranslucentBackground);
        resize(1200, 1200);
    }

protected:
    // Like toolkit::Form::paintEvent: clear what is repainted, draw.
    void paintEvent(QPaintEvent* event) override {
        const double t0 = nowMs();
        QPainter painter(this);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        if (onePass) {
            // The xcb back buffer of a translucent window has already been
            // cleared over the repainted region before this event.
            painter.drawImage(at, picture);
        } else {
            painter.fillRect(event->rect(), Qt::transparent);
            painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
            painter.drawImage(at, picture);
        }
        painter.end();
        paintTimes.push_back(nowMs() - t0);
        lastRects = event->region().rectCount();
    }
};

void setXShape(QWidget& window, const QRegion& region) {
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    Display* display = x11->display();
    std::vector<XRectangle> rects;
    for (const QRect& r : region)
        rects.push_back({short(r.x()), short(r.y()), (unsigned short)r.width(), (unsigned short)r.height()});
    const auto id = static_cast<Window>(window.winId());
    XShapeCombineRectangles(display, id, ShapeBounding, 0, 0, rects.data(), int(rects.size()), ShapeSet,
                            YXBanded);
    XShapeCombineRectangles(display, id, ShapeInput, 0, 0, rects.data(), int(rects.size()), ShapeSet,
                            YXBanded);
    XFlush(display);
}

void clearXShape(QWidget& window) {
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    Display* display = x11->display();
    const auto id = static_cast<Window>(window.winId());
    XShapeCombineMask(display, id, ShapeBounding, 0, 0, 0 /* no mask */, ShapeSet);
    XShapeCombineMask(display, id, ShapeInput, 0, 0, 0, ShapeSet);
    XFlush(display);
}

}  // namespace

int main(int argc, char** argv) {
    const int runs = bench::runsArgument(argc, argv, 300);
    if (!bench::useXServer("shape_repaint_bench")) return 2;
    QApplication app(argc, argv);
    QImage original(bench::programFolderWithResources() + "/resources/images/Orrelis.png");
    if (original.isNull()) {
        std::fprintf(stderr, "shape_repaint_bench: resources/images/Orrelis.png not found\n");
        return 1;
    }
    original = original.convertToFormat(QImage::Format_ARGB32_Premultiplied);

    PlanetWindow window;
    window.move(0, 0);
    window.show();
    bench::pumpFor(500);

    for (const double zoom : {1.2, 0.25}) {
        const int side = qRound(570 * zoom);
        // Building the scaled picture and its shape, as after a zoom change.
        std::vector<double> scaleTimes, maskTimes;
        QImage scaled;
        QRegion exact;
        for (int i = 0; i < 20; ++i) {
            const double t0 = nowMs();
            scaled = original.scaled(side + i % 2, side + i % 2, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
            const double t1 = nowMs();
            exact = opaqueShape(scaled);
            scaleTimes.push_back(t1 - t0);
            maskTimes.push_back(nowMs() - t1);
        }
        scaled = original.scaled(side, side, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        exact = opaqueShape(scaled);
        const QString zoomText = QString("zoom %1 (%2 px)").arg(zoom).arg(side);
        row("new size", zoomText + ": scale 1200 px picture, smooth", bench::ms(median(scaleTimes)));
        row("new size", zoomText + ": opaque shape (alpha mask -> bitmap -> region)", bench::ms(median(maskTimes)),
            QString("%1 rects").arg(exact.rectCount()));

        window.picture = scaled;
        window.at = QPoint(qRound(15 * zoom), qRound(27 * zoom));
        const QRegion placed = exact.translated(window.at);
        const QRect box(window.at, scaled.size());

        auto reset = [&] {
            window.onePass = false;
            window.clearMask();
            clearXShape(window);
        };
        struct Variant {
            const char* name;
            std::function<void()> apply;
            std::vector<double> inProcess{}, synced{}, paints{};
            int rects = 0;
        };
        Variant variants[] = {
            {"none", [&] { reset(); }},
            {"exact/Qt setMask", [&] { reset(); window.setMask(placed); }},
            {"banded 8 rows/Qt setMask", [&] { reset(); window.setMask(banded(placed, 8)); }},
            {"exact/XShape (as toolkit::Form)", [&] { reset(); setXShape(window, placed); }},
            {"exact/XShape + one-pass paint",
             [&] { reset(); setXShape(window, placed); window.onePass = true; }},
        };
        // Rounds over the variants, so that a slower phase of the machine
        // does not fall on one variant only.
        const int perRound = bench::perRound(runs);
        for (int round = 0; round < bench::kRounds; ++round) {
            for (Variant& variant : variants) {
                variant.apply();
                bench::pumpFor(60);
                window.paintTimes.clear();
                bench::timeEach(perRound, variant.inProcess, [&] {
                    window.update(box);
                    QCoreApplication::processEvents();
                });
                bench::syncWithServer();
                bench::timeEach(perRound, variant.synced, [&] {
                    window.update(box);
                    QCoreApplication::processEvents();
                    bench::syncWithServer();
                });
                variant.paints.insert(variant.paints.end(), window.paintTimes.begin(), window.paintTimes.end());
                variant.rects = window.lastRects;
            }
        }
        for (const Variant& variant : variants) {
            row("shape", zoomText + ", shape " + variant.name,
                QString::asprintf("%.3f ms | %.3f ms | %.3f ms", median(variant.inProcess),
                                  median(variant.synced), median(variant.paints)),
                QString("update+processEvents | + round trip | paintEvent alone; %1 rect(s) painted")
                    .arg(variant.rects));
        }
        window.onePass = false;
        window.clearMask();
        clearXShape(window);
    }
    bench::exitNow();
}
