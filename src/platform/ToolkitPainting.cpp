// The image list and the painting context.

#include "platform/Toolkit.h"

#include "core/ErrorTrap.h"

#include <QBitmap>
#include <QCoreApplication>
#include <QFileInfo>
#include <QImageReader>

#include <algorithm>
#include <cmath>
#include <utility>

namespace orrelis::toolkit {

// ---------------------------------------------------------------- ImageList

ImageList& imageList() {
    // One list serves every caller; it is built on first use and lives until the program ends.
    static ImageList list;
    return list;
}

namespace {

// "dir/name.png" -> "dir/name@2x.png"
QString doubleSizeName(const QString& path) {
    const QFileInfo info(path);
    const QString suffix = info.suffix().isEmpty() ? QString() : "." + info.suffix();
    return info.path() + "/" + info.completeBaseName() + "@2x" + suffix;
}

[[noreturn]] void raiseUnreadable(const std::string& path) {
    const bool missing = !QFileInfo::exists(QString::fromStdString(path));
    // A file that is absent counts as not found, while one that is present but does not decode
    // counts as an invalid picture.
    const int number = missing ? kErrFileNotFound : kErrInvalidPicture;
    throw VbError(number, vbErrorDescription(number) + ": " + path);
}

QImage decode(const std::string& path) {
    QImage image(QString::fromStdString(path));
    // A null image goes back unchanged, and callers test for it.
    if (image.isNull()) return image;
    image.convertTo(QImage::Format_ARGB32_Premultiplied);
    // Qt gives an "@2x" file a device pixel ratio of 2; the list scales and
    // draws in device pixels itself, so every picture counts 1:1.
    image.setDevicePixelRatio(1);
    return image;
}

QRegion opaqueShape(const QImage& image) {
    // A picture without alpha is opaque everywhere, so its whole rectangle is its shape.
    if (!image.hasAlphaChannel()) return QRegion(image.rect());
    return QRegion(QBitmap::fromImage(image.createAlphaMask()));
}

}  // namespace

// Only paths are recorded here and nothing is decoded. The "@2x" companion is taken only if it
// exists now, and adding a key again replaces its entry along with its caches.
void ImageList::addDeferred(const std::string& key, const std::string& path) {
    Entry entry;
    entry.path = path;
    const QString doublePath = doubleSizeName(QString::fromStdString(path));
    if (QFileInfo::exists(doublePath)) entry.doublePath = doublePath.toStdString();
    entries_[key] = std::move(entry);
}

void ImageList::add(const std::string& key, const std::string& path) {
    addDeferred(key, path);
    // Decoding at once makes an unreadable file fail when it is added rather than at its first
    // paint.
    load(key);
}

void ImageList::load(const std::string& key) {
    const auto it = entries_.find(key);
    if (it == entries_.end()) raiseError(kErrInvalidCall);
    Entry& entry = it->second;
    // An entry with a decoded or a scaled picture counts as loaded, so a load after the decoded
    // copy was dropped decodes nothing.
    if (!entry.decoded.isNull() || !entry.scaled.image.isNull()) return;
    entry.decoded = decode(entry.path);
    entry.decodedDouble = false;
    if (entry.decoded.isNull()) {
        // The path is copied because erasing the entry destroys it. The failed key is removed, so
        // contains() is false afterwards.
        const std::string path = entry.path;
        entries_.erase(it);
        raiseUnreadable(path);
    }
    entry.size = entry.decoded.size();
}

bool ImageList::contains(const std::string& key) const { return entries_.count(key) != 0; }

bool ImageList::holdsDecoded(const std::string& key) const {
    const auto it = entries_.find(key);
    return it != entries_.end() && !it->second.decoded.isNull();
}

QSize ImageList::ownSize(Entry& entry) {
    // The header gives the size without decoding. If it cannot be read, the size stays empty and
    // is asked for again on the next call.
    if (entry.size.isEmpty()) entry.size = QImageReader(QString::fromStdString(entry.path)).size();
    return entry.size;
}

QSize ImageList::size(const std::string& key) {
    const auto it = entries_.find(key);
    return it == entries_.end() ? QSize() : ownSize(it->second);
}

QImage ImageList::source(Entry& entry, QSize deviceSize) {
    const QSize own = ownSize(entry);
    // The larger variant is chosen when the target exceeds the own size on either side: own 64x64
    // and target 128x64 take the "@2x" file, if there is one.
    const bool larger = deviceSize.width() > own.width() || deviceSize.height() > own.height();
    const bool useDouble = larger && !entry.doublePath.empty();
    if (entry.decoded.isNull() || entry.decodedDouble != useDouble) {
        entry.decoded = decode(useDouble ? entry.doublePath : entry.path);
        entry.decodedDouble = useDouble;
        // With the own size as target, larger is false, so the retry decodes the plain file.
        if (entry.decoded.isNull() && useDouble) return source(entry, own);  // fall back on the picture itself
    }
    return entry.decoded;
}

const ImageList::Scaled* ImageList::scaled(const std::string& key, QSize deviceSize) {
    const auto it = entries_.find(key);
    if (it == entries_.end()) return nullptr;
    Entry& entry = it->second;
    // Only one scaled copy per entry is kept, so drawing a key at two sizes in turn scales it on
    // every call.
    if (entry.scaledFor != deviceSize) {
        const QImage picture = source(entry, deviceSize);
        if (picture.isNull()) return nullptr;
        entry.scaled.image = picture.size() == deviceSize
                                 ? picture
                                 : picture.scaled(deviceSize, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        entry.scaled.shape = opaqueShape(entry.scaled.image);
        entry.scaledFor = deviceSize;
        // Each rescale restarts the timer, so decoded pictures are freed a while after the last
        // one and the scaled copies are kept.
        dropDecodedLater();
    }
    return &entry.scaled;
}

void ImageList::dropDecoded() {
    for (auto& [key, entry] : entries_) {
        entry.decoded = QImage();
        entry.decodedDouble = false;
    }
}

void ImageList::dropDecodedLater() {
    if (!dropTimer_) {
        // Without an application there is no timer to wait on, so they are freed at once.
        if (!QCoreApplication::instance()) return dropDecoded();
        dropTimer_ = new QTimer(QCoreApplication::instance());
        dropTimer_->setSingleShot(true);
        dropTimer_->setInterval(kDropDecodedMs);
        QObject::connect(dropTimer_, &QTimer::timeout, [this] { dropDecoded(); });
    }
    dropTimer_->start();
}

// ------------------------------------------------------------- PaintContext

PaintContext::PaintContext(QPainter& painter) : painter_(painter) {}

void PaintContext::translate(double x, double y) { painter_.translate(x, y); }
void PaintContext::scale(double sx, double sy) { painter_.scale(sx, sy); }
PaintContext::~PaintContext() {
    while (saved_ > 0) restore();
}

void PaintContext::save() {
    painter_.save();
    ++saved_;
}

void PaintContext::restore() {
    if (saved_ == 0) return;  // never below the state the paint began with
    painter_.restore();
    --saved_;
}

void PaintContext::renderSurfaceContent(const std::string& key, double x, double y, double width,
                                        double height, int /*filter*/, double alpha) {
    // Nothing is drawn and no shape is added; alpha above 1 counts as 1.
    if (alpha <= 0.0) return;
    ImageList& images = imageList();
    const QSize own = images.size(key);
    if (own.isEmpty()) return;
    // A width or height of zero or less means the picture's own size.
    const QRectF box(x, y, width > 0 ? width : own.width(), height > 0 ? height : own.height());

    // Work in device pixels so that the cached picture is drawn 1:1.
    const qreal dpr = painter_.device()->devicePixelRatioF();
    // At a ratio of 2 with a translation of 10,0, a box at 0,0 of 32x32 maps to 20,0 at 64x64, and
    // the picture is scaled to 64x64.
    const QTransform toDevice = painter_.transform() * QTransform::fromScale(dpr, dpr);
    const QRectF deviceBox = toDevice.mapRect(box);
    const QRect target(qRound(deviceBox.x()), qRound(deviceBox.y()),
                       std::max(1, qRound(deviceBox.width())), std::max(1, qRound(deviceBox.height())));
    const ImageList::Scaled* scaled = images.scaled(key, target.size());
    if (!scaled) return;
    painter_.save();
    painter_.resetTransform();
    // The device pixel ratio is undone, so the target's device coordinates reach the device
    // unscaled.
    painter_.scale(1.0 / dpr, 1.0 / dpr);
    painter_.setOpacity(painter_.opacity() * std::min(alpha, 1.0));
    painter_.drawImage(target.topLeft(), scaled->image);
    painter_.restore();

    QRegion shape = scaled->shape.translated(target.topLeft());
    if (dpr != 1.0) {
        // The window's shape is in logical pixels.
        QRegion logical;
        // Edges round outward: at a ratio of 2, device columns 3 to 6 become logical columns 1 to
        // 3, so a partly covered logical pixel counts as drawn.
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
    // 2 centres, 1 aligns right and any other value aligns left; text is always top-aligned and
    // wraps at words.
    const int horizontal = align == 2 ? Qt::AlignHCenter : align == 1 ? Qt::AlignRight : Qt::AlignLeft;
    const QRectF box(x, y, width, height);
    painter_.save();
    painter_.setOpacity(painter_.opacity() * std::min(alpha, 1.0));
    QRectF used;
    painter_.drawText(box, horizontal | Qt::AlignTop | Qt::TextWordWrap, text, &used);
    // The whole box the text used joins the shape, gaps between glyphs included, rounded outward
    // through the current transform.
    shape_ += painter_.transform().mapRect(used).toAlignedRect();
    painter_.restore();
}

}  // namespace orrelis::toolkit
