// The yardstick for orrelis_first_frame: the least a Qt 6 program can do to
// show what the widget shows. One frameless translucent 1200 x 1200 window
// that paints the planet picture scaled into 570 x 570 with a smooth
// transform. Prints the time to its first frame and its memory, then exits
// (see FirstFrameProbe.h for the figures).

#include "FirstFrameProbe.h"

#include <QImage>
#include <QPaintEvent>
#include <QPainter>
#include <QWidget>

namespace {

class PlanetWindow : public QWidget {
public:
    explicit PlanetWindow(QImage picture)
        : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint), picture_(std::move(picture)) {
        setAttribute(Qt::WA_TranslucentBackground);
        resize(1200, 1200);
    }

protected:
    void paintEvent(QPaintEvent* event) override {
        QPainter painter(this);
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        painter.fillRect(event->rect(), Qt::transparent);
        painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(QRect(15, 27, 570, 570), picture_);
    }

private:
    QImage picture_;
};

}  // namespace

int main(int argc, char** argv) {
    bench::FirstFrameProbe::markMain();
    QApplication app(argc, argv);
    bench::FirstFrameProbe probe(app);

    QImage picture(bench::programFolderWithResources() + "/resources/images/Orrelis.png");
    if (picture.isNull()) {
        std::fprintf(stderr, "bare_first_frame: resources/images/Orrelis.png not found\n");
        return 1;
    }
    PlanetWindow window(std::move(picture));
    window.move(0, 0);
    window.show();
    return app.exec();
}
