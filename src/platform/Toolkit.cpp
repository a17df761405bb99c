/*
 * Implements frameless forms that paint their attached widgets and take their window shape from
 * what was drawn. Each widget paints through a PaintContext, which gathers the region covered by
 * pictures and text; the form unites these regions and applies them as the window shape, so only
 * painted pixels show and take input. Pictures come from a shared ImageList that keeps one copy
 * per key, scaled to the last device size asked for. Input events go to the top-most widget under
 * the pointer. Key, button and modifier values are turned into Windows-style numbers. The image
 * list, the tooltip and the form collection are function-local statics, built on first use.
 */
#include "platform/Toolkit.h"

#include "core/ErrorTrap.h"
#include "platform/Platform.h"
#include "platform/X11Shape.h"
#include "platform/X11WindowHints.h"

#include <QApplication>
#include <QBitmap>
#include <QHelpEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QToolTip>
#include <QWheelEvent>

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
    // A picture Qt cannot load raises kErrFileNotFound.
    if (image.isNull()) raiseError(kErrFileNotFound);
    image.convertTo(QImage::Format_ARGB32_Premultiplied);
    Entry entry;
    entry.original = std::move(image);
    // Replaces any entry under the same key, so the old scaled copy goes with it.
    entries_[key] = std::move(entry);
}

bool ImageList::contains(const std::string& key) const { return entries_.count(key) != 0; }

QSize ImageList::size(const std::string& key) const {
    const auto it = entries_.find(key);
    // An unknown key gives an invalid QSize.
    return it == entries_.end() ? QSize() : it->second.original.size();
}

void ImageList::clear() { entries_.clear(); }

// A picture without alpha counts as fully opaque; otherwise the shape is the set pixels of its
// alpha mask.
static QRegion opaqueShape(const QImage& image) {
    if (!image.hasAlphaChannel()) return QRegion(image.rect());
    return QRegion(QBitmap::fromImage(image.createAlphaMask()));
}

// Only one scaled copy per key is kept. A request at the cached size returns it as it is, and
// another size rescales from the original. For example, a 64x64 picture drawn at 128x128 is scaled
// once and reused while the size stays 128x128; at 64x64 the original image itself is used.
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
                                        double height, int filter, double alpha) {
    // A fully faded picture draws nothing and adds nothing to the shape, so it takes no input.
    if (alpha <= 0.0) return;
    ImageList& images = imageList();
    if (!images.contains(key)) raiseError(kErrInvalidCall);
    const QSize own = images.size(key);
    // A width or height of 0 or less takes the picture's own size.
    const QRectF box(x, y, width > 0 ? width : own.width(), height > 0 ? height : own.height());

    // Work in device pixels so that the cached picture is drawn 1:1.
    const qreal dpr = painter_.device()->devicePixelRatioF();
    // Maps logical coordinates to device pixels. With a device pixel ratio of 2 and a translation
    // of (10, 0), the box (0, 0, 32, 32) becomes (20, 0, 64, 64).
    const QTransform toDevice = painter_.transform() * QTransform::fromScale(dpr, dpr);
    const QRectF deviceBox = toDevice.mapRect(box);
    // At least one pixel each way, so the scaled copy is never asked for an empty size.
    const QRect target(qRound(deviceBox.x()), qRound(deviceBox.y()),
                       std::max(1, qRound(deviceBox.width())), std::max(1, qRound(deviceBox.height())));
    painter_.save();
    painter_.resetTransform();
    // After this, one image pixel lands on one device pixel at target, with no further scaling by
    // the painter.
    painter_.scale(1.0 / dpr, 1.0 / dpr);
    // Multiplies into any opacity already set; alpha above 1 counts as 1.
    painter_.setOpacity(painter_.opacity() * std::min(alpha, 1.0));
    if (filter == 0) painter_.setRenderHint(QPainter::SmoothPixmapTransform, false);
    // A reference into the list's entry; it stays usable until this key is scaled to another size,
    // replaced or cleared.
    const ImageList::Scaled& scaled = images.scaled(key, target.size());
    painter_.drawImage(target.topLeft(), scaled.image);
    painter_.restore();

    QRegion shape = scaled.shape.translated(target.topLeft());
    if (dpr != 1.0) {
        // The window's shape is in logical pixels.
        QRegion logical;
        // Right and bottom edges are rounded up, so the logical shape covers every device pixel
        // that was drawn. With a ratio of 2, device columns 3 to 6 become logical columns 1 to 3.
        for (const QRect& r : shape)
            logical += QRect(QPoint(int(r.left() / dpr), int(r.top() / dpr)),
                             QPoint(int(std::ceil((r.right() + 1) / dpr)) - 1,
                                    int(std::ceil((r.bottom() + 1) / dpr)) - 1));
        shape = logical;
    }
    // The context's shape is the union of everything drawn through it.
    shape_ += shape;
}

void PaintContext::selectFont(const QFont& font, const QColor& colour) {
    painter_.setFont(font);
    painter_.setPen(colour);
}

void PaintContext::drawText(const QString& text, double x, double y, double width, double height,
                            int align, double alpha) {
    if (alpha <= 0.0) return;
    // Any other value aligns left.
    const int horizontal = align == 2 ? Qt::AlignHCenter : align == 1 ? Qt::AlignRight : Qt::AlignLeft;
    const QRectF box(x, y, width, height);
    painter_.save();
    painter_.setOpacity(painter_.opacity() * std::min(alpha, 1.0));
    QRectF used;
    // Word-wraps inside the box; `used` receives the rectangle the laid-out text actually fills.
    painter_.drawText(box, horizontal | Qt::AlignTop | Qt::TextWordWrap, text, &used);
    // The whole bounding rectangle of the text, in painter coordinates, becomes shape, so gaps
    // between glyphs take input too.
    shape_ += painter_.transform().mapRect(used).toAlignedRect();
    painter_.restore();
}

// --------------------------------------------------------- WidgetCollection

void WidgetCollection::attach(std::unique_ptr<WidgetClass> object, const std::string& key,
                              QRect geometry) {
    // The host may be null, as it is for a widget's own child collection.
    object->Widget().attachTo(host_, key, geometry);
    items_.emplace_back(key, std::move(object));
    // Repaints only the new widget's area.
    if (host_) host_->update(geometry);
}

void WidgetCollection::removeAll() {
    // The widgets are destroyed when this local goes out of scope at return, by which time items_
    // is already empty.
    auto items = std::move(items_);
    items_.clear();
    if (host_) host_->update();
}

WidgetBase* WidgetCollection::item(const std::string& key) const {
    // A linear search: with duplicate keys, the first one added wins.
    for (const auto& [k, object] : items_)
        if (k == key) return &object->Widget();
    return nullptr;
}

WidgetBase* WidgetCollection::widgetAt(QPoint pos) const {
    // Searches in reverse because later widgets paint over earlier ones, so the last one added is
    // top-most.
    for (auto it = items_.rbegin(); it != items_.rend(); ++it)
        if (it->second->Widget().geometry().contains(pos)) return &it->second->Widget();
    return nullptr;
}

void WidgetCollection::forEach(const std::function<void(WidgetBase&)>& visit) const {
    for (const auto& item : items_) visit(item.second->Widget());
}

// --------------------------------------------------------------- WidgetBase

WidgetBase::WidgetBase() { Font.setPointSize(8); }

// Only records the host, key and geometry; it neither repaints nor notifies.
void WidgetBase::attachTo(QWidget* host, const std::string& key, QRect geometry) {
    host_ = host;
    key_ = key;
    geometry_ = geometry;
}

// Converts a widget rectangle to host coordinates, rounds outward, grows it by one pixel for
// antialiased edges and clips it to the widget. With geometry (100, 50, 200, 100), the rectangle
// (10.5, 0, 20, 10) gives (109, 50, 23, 11).
QRect WidgetBase::deviceRectOf(QRectF widgetRect) const {
    return widgetRect.translated(geometry_.topLeft()).toAlignedRect().adjusted(-1, -1, 1, 1) &
           geometry_;
}

void WidgetBase::Refresh() {
    // Emitted even when no host is attached.
    emit RefreshRequested();
    if (!host_) return;
    const QRect next = paintBounds_ ? deviceRectOf(paintBounds_()) : geometry_;
    // Includes the last painted area so that content which shrank or moved is erased.
    host_->update(QRegion(next) + lastPainted_);
}

void WidgetBase::paintInto(QPainter& painter, QRegion& formShape) {
    painter.save();
    painter.translate(geometry_.topLeft());
    // The painter is moved to the widget's origin and clipped to its size during the Paint signal.
    painter.setClipRect(QRect(QPoint(0, 0), geometry_.size()));
    PaintContext context(painter);
    emit Paint(context, 0, 0, geometry_.width(), geometry_.height(), nullptr);
    painter.restore();
    // Clipping to the geometry means drawing outside the widget neither shows nor takes input.
    const QRegion shape = context.shape().translated(geometry_.topLeft()) & geometry_;
    // Kept so the next Refresh can repaint what this paint covered.
    lastPainted_ = shape.boundingRect();
    formShape += shape;
}

// --------------------------------------------------------------------- Form

Form::Form(const QString& caption, int width, int height)
    : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint) {
    setAttribute(Qt::WA_TranslucentBackground);
    // Closing does not delete the form; its owner does that.
    setAttribute(Qt::WA_DeleteOnClose, false);
    setAttribute(Qt::WA_AlwaysShowToolTips);
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
    setWindowTitle(caption);
    resize(width, height);
    // The form stays in the shared collection until its destructor runs.
    forms().registerForm(this);
}

Form::~Form() { forms().unregisterForm(this); }

void Form::Move(int left, int top) { move(left, top); }

void Form::Refresh() { update(); }

void Form::Show() {
    // Showing a shown form changes nothing; the hints go out on the show.
    if (!isVisible()) show();
}

void Form::Hide() { hide(); }

void Form::Unload() {
    // The form itself stays registered; only its widgets go.
    widgets_.removeAll();
    hide();
}

int Form::WindowState() const { return isMinimized() ? 1 : 0; }

void Form::setWindowState(int state) {
    // Any state other than 1 restores a minimised form.
    if (state == 1) showMinimized();
    else if (isMinimized()) showNormal();
}

void Form::setShowInTaskbar(bool show) {
    showInTaskbar_ = show;
    applyWindowManagerHints();
}

void Form::setLevel(Level level) {
    level_ = level;
    applyWindowManagerHints();
}

void Form::applyWindowManagerHints() {
    X11WindowHints hints;
    hints.below = level_ == Level::Below;
    hints.above = level_ == Level::Above;
    // Normal sets neither the below nor the above hint.
    hints.skipTaskbar = !showInTaskbar_;
    applyX11WindowHints(this, hints);
}

void Form::applyShape(const QRegion& shape) {
    // Skips repeated X11 calls for an unchanged region; the first call always goes out, even with
    // an empty region.
    if (shape == appliedShape_ && shapeApplied_) return;
    appliedShape_ = shape;
    shapeApplied_ = true;
    applyX11Shape(this, shape);
}

void Form::paintEvent(QPaintEvent* event) {
    // The backing store hands over the region cleared to transparent.
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.setRenderHint(QPainter::Antialiasing);
    QRegion shape;
    // Widgets paint in the order they were added, which matches widgetAt searching in reverse.
    widgets_.forEach([&](WidgetBase& widget) {
        trapLeave("Paint", "Class Module cForm", [&] { widget.paintInto(painter, shape); });
    });
    // Parts of the window that were not repainted keep their old shape. The
    // new shape goes out before the new pixels, so a growing picture is not
    // clipped by the old shape.
    applyShape((appliedShape_ - event->region()) + shape);
}

void Form::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // The window exists now but is not mapped yet: until something is drawn
    // no pixel takes input and none hides the desktop.
    if (!shapeApplied_) applyShape(appliedShape_);
    applyWindowManagerHints();
}

bool Form::event(QEvent* event) {
    if (event->type() == QEvent::ToolTip) {
        auto* help = static_cast<QHelpEvent*>(event);
        WidgetBase* widget = widgets_.widgetAt(help->pos());
        // The event is consumed either way; without a widget tooltip, any visible tip is hidden.
        if (widget && !widget->ToolTip.isEmpty()) tooltip().showFor(*widget, help->globalPos());
        else QToolTip::hideText();
        return true;
    }
    return QWidget::event(event);
}

void Form::mousePressEvent(QMouseEvent* event) {
    const QPointF pos = event->position();
    // Presses that miss every widget are dropped; coordinates are made local to the widget that
    // was hit.
    if (WidgetBase* widget = widgets_.widgetAt(pos.toPoint())) {
        const QPointF local = pos - widget->geometry().topLeft();
        emit widget->MouseDown(buttonNumber(event->button()), shiftState(event->modifiers()),
                               local.x(), local.y());
    }
}

void Form::mouseMoveEvent(QMouseEvent* event) {
    // Moves and releases go to the form's own signals, in form coordinates. A move reports the
    // buttons held, and a release reports the button that changed.
    emit MouseMove(buttonNumber(event->buttons()), shiftState(event->modifiers()),
                   event->position().x(), event->position().y());
}

void Form::mouseReleaseEvent(QMouseEvent* event) {
    emit MouseUp(buttonNumber(event->button()), shiftState(event->modifiers()),
                 event->position().x(), event->position().y());
}

void Form::mouseDoubleClickEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) emit DblClick();
    // The second click of a double click also reaches the widget as a press.
    mousePressEvent(event);
}

void Form::wheelEvent(QWheelEvent* event) {
    // One notch (120) is one line; turning the wheel away from the user
    // gives a negative line offset.
    wheelRemainder_ += event->angleDelta().y();
    // Division truncates toward zero, so partial notches wait in the remainder. For example, three
    // high-resolution deltas of 40 reach 120, giving lines -1 and a remainder of 0; a delta of -50
    // gives 0 lines and keeps -50.
    const int lines = -(wheelRemainder_ / 120);
    wheelRemainder_ %= 120;
    if (lines == 0) return;
    const QPointF pos = event->position();
    if (WidgetBase* widget = widgets_.widgetAt(pos.toPoint())) {
        const QPointF local = pos - widget->geometry().topLeft();
        // Passes the delta of this event alone, not the accumulated sum.
        emit widget->MouseWheel(mouseKeyMask(event->buttons(), event->modifiers()),
                                event->angleDelta().y(), lines, local.x(), local.y());
    }
}

void Form::keyPressEvent(QKeyEvent* event) {
    // Keys without a mapping give 0.
    emit KeyDown(windowsKeyCode(event->key()), shiftState(event->modifiers()));
}

// -------------------------------------------------------------------- Timer

Timer::Timer(int intervalMs, bool enabled) {
    timer_.setInterval(intervalMs);
    connect(&timer_, &QTimer::timeout, this, &Timer::TimerEvent);
    setEnabled(enabled);
}

void Timer::setEnabled(bool enabled) {
    // Starts only when inactive, so enabling a running timer does not restart its interval.
    if (enabled && !timer_.isActive()) timer_.start();
    if (!enabled) timer_.stop();
}

// ------------------------------------------------------------------ Tooltip

Tooltip& tooltip() {
    static Tooltip shared;
    return shared;
}

void Tooltip::showFor(const WidgetBase& widget, QPoint globalPos) {
    // The font comes from the shared tooltip's own widget, not from the hovered one, and
    // QToolTip::setFont applies to the whole application.
    QToolTip::setFont(widget_.Font);
    QToolTip::showText(globalPos, widget.ToolTip);
}

// ----------------------------------------------------------- FormCollection

FormCollection& forms() {
    static FormCollection collection;
    return collection;
}

void FormCollection::registerForm(Form* form) { forms_.push_back(form); }

// Removes every occurrence of the pointer.
void FormCollection::unregisterForm(Form* form) { std::erase(forms_, form); }

int FormCollection::messageLoop() {
    // The counter brackets the call, so loopsRunning reports 1 while the loop runs.
    ++loopsRunning_;
    const int code = platform().process().runMessageLoop();
    --loopsRunning_;
    return code;
}

// ------------------------------------------------------------ Key and mouse

int windowsKeyCode(int qtKey) {
    // F1 to F24 map onto the contiguous codes 112 to 135; for example, F5 gives 116.
    if (qtKey >= Qt::Key_F1 && qtKey <= Qt::Key_F24) return 112 + (qtKey - Qt::Key_F1);
    // Qt codes for digits and letters equal their uppercase ASCII values, which are also the
    // Windows key codes.
    if ((qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9) || (qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z))
        return qtKey;
    switch (qtKey) {
    case Qt::Key_Shift: return 16;
    case Qt::Key_Control: return 17;
    case Qt::Key_Alt: return 18;
    case Qt::Key_Escape: return 27;
    case Qt::Key_Space: return 32;
    case Qt::Key_Return:
    case Qt::Key_Enter: return 13;
    case Qt::Key_Left: return 37;
    case Qt::Key_Up: return 38;
    case Qt::Key_Right: return 39;
    case Qt::Key_Down: return 40;
    default: return 0;
    }
}

int shiftState(Qt::KeyboardModifiers modifiers) {
    return (modifiers & Qt::ShiftModifier ? 1 : 0) | (modifiers & Qt::ControlModifier ? 2 : 0) |
           (modifiers & Qt::AltModifier ? 4 : 0);
}

int mouseKeyMask(Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers) {
    return (buttons & Qt::LeftButton ? kMkLButton : 0) | (buttons & Qt::RightButton ? kMkRButton : 0) |
           (buttons & Qt::MiddleButton ? kMkMButton : 0) |
           (modifiers & Qt::ShiftModifier ? kMkShift : 0) |
           (modifiers & Qt::ControlModifier ? kMkControl : 0);
}

int buttonNumber(Qt::MouseButtons buttons) {
    // Accepts a single button or a mask; several held buttons are OR'ed together.
    return (buttons & Qt::LeftButton ? 1 : 0) | (buttons & Qt::RightButton ? 2 : 0) |
           (buttons & Qt::MiddleButton ? 4 : 0);
}

}  // namespace orrelis::toolkit
