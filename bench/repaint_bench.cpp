// Repaint cost of the planet on a real X server (run with DISPLAY set; the
// runner starts Xvfb). Starts the widget in-process with the normal start-up
// (the message loop returns at once), then for zoom 0.05, 0.25 and 1.2 times
//   - Refresh() + processEvents(): the repaint a zoom or opacity change asks
//     for, painted and flushed to the server, split at the paint event
//     (before it: the update request and the back buffer waiting for its
//     previous flush; from it on: the form's painting and the flush);
//   - the same followed by a round trip, so the server's work is included;
//   - drawing the planet alone into an off-screen image;
// and reports which part of the window those repaints covered, and what the
// repaint after growing the planet covers. It also times a whole-window
// repaint and one Ctrl + wheel step (handler with its settings write, and
// the repaint at the new size).
//
// Output rows: "row<TAB>section<TAB>what<TAB>value<TAB>goal or note".

#include "BenchSupport.h"

#include "app/modMain.h"
#include "core/GlobalState.h"
#include "platform/Toolkit.h"
#include "widget/cfMain.h"
#include "widget/cwPlanet.h"

#include <QImage>
#include <QPainter>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

using bench::median;
using bench::ms;
using bench::nowMs;
using bench::percentile;
using bench::row;

long areaOf(const QRegion& region) {
    long area = 0;
    for (const QRect& r : region) area += long(r.width()) * r.height();
    return area;
}

QString describe(const QRegion& region) {
    const QRect b = region.boundingRect();
    return QString("%1x%2 at (%3,%4), %5 px in %6 rect(s)")
        .arg(b.width())
        .arg(b.height())
        .arg(b.x())
        .arg(b.y())
        .arg(areaOf(region))
        .arg(region.rectCount());
}

}  // namespace

int main(int argc, char** argv) {
    const int runs = bench::runsArgument(argc, argv, 400);
    if (!bench::useXServer("repaint_bench")) return 2;

    // A throw-away settings folder, removed at the end.
    bench::ScratchFolder config("orrelis-repaint");
    if (!config.made() || !bench::useAsConfigHome(config.path(), "gaugeSize=25\r\nscrollWheelDirection=1\r\n"))
        return 1;

    QApplication app(argc, argv);
    bench::setUpLikeTheProgram();
    bench::installBenchProcess(bench::MessageLoop::ReturnsAtOnce);

    orrelis::main_routine();
    orrelis::toolkit::Form* form = orrelis::fMain().planetForm.get();
    orrelis::cwPlanet* planet = orrelis::gbl.planetWidget;
    if (!form || !planet) {
        std::fprintf(stderr, "repaint_bench: the widget did not start\n");
        return 1;
    }
    bench::PaintWatcher watcher;
    form->installEventFilter(&watcher);
    if (!bench::pumpUntil([&] { return watcher.paints > 0 && form->isVisible(); }, 5000)) {
        std::fprintf(stderr, "repaint_bench: the form was never painted\n");
        return 1;
    }
    bench::pumpFor(300);  // let the window manager settle

    std::printf("repaint_bench: %d repaints per figure, screen %dx%d, device pixel ratio %.2f\n", runs,
                form->screen()->size().width(), form->screen()->size().height(), form->devicePixelRatioF());

    // Each case is measured in rounds, taking turns with the others, so that
    // a slower phase of a shared machine does not fall on one case only.
    struct Case {
        double zoom;
        bool wholeWindow;  // form->update() instead of the planet's Refresh
        const char* goal;
        std::vector<double> times{}, synced{}, drawing{}, beforePaint{}, afterPaint{};
        int paints = 0, refreshes = 0;
        QRegion region{};
    };
    Case cases[] = {{0.05, false, "-"},
                    {0.25, false, "goal 0.3 ms"},
                    {1.2, false, "goal 1 ms"},
                    {0.25, true, "for comparison"}};
    const int perRound = bench::perRound(runs);
    QImage offscreen(form->size(), QImage::Format_ARGB32_Premultiplied);
    for (int round = 0; round < bench::kRounds; ++round) {
        for (Case& c : cases) {
            planet->setZoom(c.zoom);
            // The first paint at a new zoom scales the picture; keep it out.
            bench::pumpFor(30);
            for (int i = 0; i < 5; ++i) {
                planet->Widget().Refresh();
                QCoreApplication::processEvents();
            }
            bench::syncWithServer();
            auto repaint = [&] {
                if (c.wholeWindow) form->update();
                else planet->Widget().Refresh();
                QCoreApplication::processEvents();
            };

            watcher.reset();
            for (int i = 0; i < perRound; ++i) {
                const double t0 = nowMs();
                repaint();
                const double t1 = nowMs();
                c.times.push_back(t1 - t0);
                c.beforePaint.push_back(watcher.lastPaintAt - t0);
                c.afterPaint.push_back(t1 - watcher.lastPaintAt);
            }
            c.paints += watcher.paints;
            c.refreshes += perRound;
            c.region = watcher.lastRegion;
            bench::syncWithServer();
            bench::timeEach(perRound, c.synced, [&] {
                repaint();
                bench::syncWithServer();
            });
            // Drawing alone: the planet's paint into an off-screen image of
            // the form's size, as the form's paint does it.
            offscreen.fill(Qt::transparent);
            for (int i = 0; i < perRound; ++i) {
                QPainter painter(&offscreen);
                painter.setRenderHint(QPainter::SmoothPixmapTransform);
                painter.setRenderHint(QPainter::Antialiasing);
                QRegion shape;
                const double t0 = nowMs();
                planet->Widget().paintInto(painter, shape);
                c.drawing.push_back(nowMs() - t0);
            }
        }
    }

    for (const Case& c : cases) {
        planet->setZoom(c.zoom);
        const QRectF picture = planet->pictureRect();
        if (c.wholeWindow) {
            row("repaint", QString("whole window, form->update(), zoom %1 (median)").arg(c.zoom),
                ms(median(c.times)),
                QString("for comparison; p90 %1; region %2").arg(ms(percentile(c.times, 0.9)), describe(c.region)));
            row("repaint", "whole window + server round trip (median)", ms(median(c.synced)), "for comparison");
            continue;
        }
        const QString label = QString("zoom %1").arg(c.zoom);
        row("repaint", label + ": Refresh + processEvents (median)", ms(median(c.times)),
            QString("%1; p90 %2").arg(c.goal, ms(percentile(c.times, 0.9))));
        row("repaint", label + ": ... until the paint event (median)", ms(median(c.beforePaint)),
            "update request, the back buffer's previous flush finishing (a server round trip)");
        row("repaint", label + ": ... from the paint event on (median)", ms(median(c.afterPaint)),
            "clear, draw, shape, flush request");
        row("repaint", label + ": ... + server round trip (median)", ms(median(c.synced)),
            "includes the X server's work");
        row("repaint", label + ": drawing the planet alone (median)", ms(median(c.drawing)),
            "cached scaled picture, off-screen");
        row("repaint", label + ": repainted region", describe(c.region),
            QString("picture %1x%2 at (%3,%4); window 1200x1200 = 1440000 px; %5 paints for %6 refreshes")
                .arg(picture.width(), 0, 'f', 1)
                .arg(picture.height(), 0, 'f', 1)
                .arg(picture.x(), 0, 'f', 1)
                .arg(picture.y(), 0, 'f', 1)
                .arg(c.paints)
                .arg(c.refreshes));
    }
    // Growing the planet: what the first repaint after the zoom change
    // covers, and what arrives later (Expose events once the new shape is
    // set on the window).
    planet->setZoom(0.25);
    bench::pumpFor(50);
    watcher.reset();
    planet->setZoom(1.2);
    QCoreApplication::processEvents();
    const int firstPaints = watcher.paints;
    const QRegion firstRegion = watcher.unitedSinceReset;
    bench::pumpFor(200);
    row("repaint", "zoom 0.25 -> 1.2: first repaint covers", describe(firstRegion),
        QString("%1 paint(s) in the first processEvents; %2 more within 200 ms, all together %3")
            .arg(firstPaints)
            .arg(watcher.paints - firstPaints)
            .arg(describe(watcher.unitedSinceReset)));
    planet->setZoom(0.25);
    QCoreApplication::processEvents();

    // One Ctrl + wheel step, alternating up and down so the zoom stays at
    // 0.25 / 0.27: the handler (zoom, Refresh request, settings write), then
    // the repaint at the new size (the picture is scaled again).
    const int wheelRuns = std::max(10, runs / 8);
    std::vector<double> handler, repaint, total;
    for (int i = 0; i < wheelRuns; ++i) {
        const double t0 = nowMs();
        planet->W_MouseWheel(orrelis::toolkit::kMkControl, 0, i % 2 ? 1 : -1, 100, 100);
        const double t1 = nowMs();
        QCoreApplication::processEvents();
        const double t2 = nowMs();
        handler.push_back(t1 - t0);
        repaint.push_back(t2 - t1);
        total.push_back(t2 - t0);
    }
    row("wheel", "Ctrl+wheel handler incl. settings write (median)", ms(median(handler)),
        QString("p90 %1; zoom now %2, gaugeSize=%3")
            .arg(ms(percentile(handler, 0.9)))
            .arg(planet->Zoom())
            .arg(QString::fromStdString(orrelis::gbl.gaugeSize)));
    row("wheel", "repaint after the wheel step (median)", ms(median(repaint)),
        QString("p90 %1; new size: the picture is scaled again").arg(ms(percentile(repaint, 0.9))));
    row("wheel", "whole wheel step (median)", ms(median(total)), QString("%1 steps").arg(wheelRuns));

    config.remove();
    bench::exitNow();  // the widget's forms are not torn down
}
