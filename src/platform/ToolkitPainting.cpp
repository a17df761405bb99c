// The image list and the painting context.

#include "platform/Toolkit.h"

#include "core/ErrorTrap.h"

#include <QBitmap>

#include <algorithm>
#include <cmath>

namespace orrelis::toolkit {

// ---------------------------------------------------------------- ImageList

ImageList& imageList() {
    static ImageList list;
    return list;
}

void ImageList::add(const std::string& key, const std::string& path) {
    QImage image(QString::fromStdString(path));
    if (image.isNull()) raiseError(kErrFileNotFound);
    image.convertTo(QImage::Format_ARGB32_Premultiplied);
    Entry entry;
    entry.original = std::move(image);
    entries_[key] = std::move(entry);
}

bool ImageList::contains(const std::string& key) const { return entries_.count(key) != 0; }

QSize ImageList::size(const std::string& key) const {
    const auto it = entries_.find(key);
    return it == entries_.end() ? QSize() : it->second.original.size();
}

static QRegion opaqueShape(const QImage& image) {
    if (!image.hasAlphaChannel()) return QRegion(image.rect());
    return QRegion(QBitmap::fromImage(image.createAlphaMask()));
}

const ImageList::Scaled& ImageList::scaled(const std::string& key, QSize deviceSize) {
    const auto it = entries_.find(key);
    if (it == entries_.end()) raiseError(kErrInvalidCall);
    Entry& entry = it->second;
    if (entry.scaledFor != deviceSize) {
        entry.scaled.image = deviceSize == entry.original.size()
                                 ? entry.original
                                 : entry.original.scaled(deviceSize, Qt::IgnoreAspectRatio,
                                                         Qt::SmoothTransformation);
        entry.scaled.shape = opaqueShape(entry.scaled.image);
        entry.scaledFor = deviceSize;
    }
    return entry.scaled;
}

// ------------------------------------------------------------- PaintContext

PaintContext::PaintContext(QPainter& painter) : painter_(painter) {}

void PaintContext::translate(double x, double y) { painter_.translate(x, y); }
void PaintContext::scale(double sx, double sy) { painter_.scale(sx, sy); }
void PaintContext::save() { painter_.save(); }
void PaintContext::restore() { painter_.restore(); }

void PaintContext::renderSurfaceContent(const std::string& key, double x, double y, double width,
                                        double height, int /*filter*/, double alpha) {
    if (alpha <= 0.0) return;
    ImageList& images = imageList();
    if (!images.contains(key)) raiseError(kErrInvalidCall);
    const QSize own = images.size(key);
    const QRectF box(x, y, width > 0 ? width : own.width(), height > 0 ? height : own.height());

    // Work in device pixels so that the cached picture is drawn 1:1.
    const qreal dpr = painter_.device()->devicePixelRatioF();
    const QTransform toDevice = painter_.transform() * QTransform::fromScale(dpr, dpr);
    const QRectF deviceBox = toDevice.mapRect(box);
    const QRect target(qRound(deviceBox.x()), qRound(deviceBox.y()),
                       std::max(1, qRound(deviceBox.width())), std::max(1, qRound(deviceBox.height())));
    painter_.save();
    painter_.resetTransform();
    painter_.scale(1.0 / dpr, 1.0 / dpr);
    painter_.setOpacity(painter_.opacity() * std::min(alpha, 1.0));
    const ImageList::Scaled& scaled = images.scaled(key, target.size());
    painter_.drawImage(target.topLeft(), scaled.image);
    painter_.restore();

    QRegion shape = scaled.shape.translated(target.topLeft());
    if (dpr != 1.0) {
        // The window's shape is in logical pixels.
        QRegion logical;
        for (const QRect& r : shape)
            logical += QRect(QPoint(int(r.left() / dpr), int(r.top() / dpr)),
                             QPoint(int(std::ceil((r.right() + 1) / dpr)) - 1,
                                    int(std::ceil((r.bottom() + 1) / dpr)) - 1));
        shape = logical;
    }
    shape_ += shape;
}

void PaintContext::selectFont(const QFont& font, const QColor& colour) {
    painter_.setFont(font);
    painter_.setPen(colour);
}

void PaintContext::drawText(const QString& text, double x, double y, double width, double height,
                            int align, double alpha) {
    if (alpha <= 0.0) return;
    const int horizontal = align == 2 ? Qt::AlignHCenter : align == 1 ? Qt::AlignRight : Qt::AlignLeft;
    const QRectF box(x, y, width, height);
    painter_.save();
    painter_.setOpacity(painter_.opacity() * std::min(alpha, 1.0));
    QRectF used;
    painter_.drawText(box, horizontal | Qt::AlignTop | Qt::TextWordWrap, text, &used);
    shape_ += painter_.transform().mapRect(used).toAlignedRect();
    painter_.restore();
}

}  // namespace orrelis::toolkit
