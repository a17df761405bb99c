// Widget bases, their collections, timers and the shared tooltip.

#include "platform/Toolkit.h"

#include "core/ErrorTrap.h"

#include <QApplication>
#include <QToolTip>

namespace orrelis::toolkit {

// --------------------------------------------------------- WidgetCollection

void WidgetCollection::attach(std::unique_ptr<WidgetClass> object, const std::string& key,
                              QRect geometry) {
    object->Widget().attachTo(host_, key, geometry);
    items_.emplace_back(key, std::move(object));
    if (auto* form = qobject_cast<Form*>(host_)) form->contentChanged();
    if (host_) host_->update(geometry);
}

void WidgetCollection::removeAll() {
    auto items = std::move(items_);
    items_.clear();
    if (host_) host_->update();
}

WidgetBase* WidgetCollection::item(const std::string& key) const {
    for (const auto& [k, object] : items_)
        if (k == key) return &object->Widget();
    return nullptr;
}

WidgetBase* WidgetCollection::widgetAt(QPoint pos) const {
    for (auto it = items_.rbegin(); it != items_.rend(); ++it)
        if (it->second->Widget().geometry().contains(pos)) return &it->second->Widget();
    return nullptr;
}

void WidgetCollection::forEach(const std::function<void(WidgetBase&)>& visit) const {
    for (const auto& item : items_) visit(item.second->Widget());
}

// --------------------------------------------------------------- WidgetBase

WidgetBase::WidgetBase() { Font.setPointSize(8); }

void WidgetBase::attachTo(QWidget* host, const std::string& key, QRect geometry) {
    host_ = host;
    key_ = key;
    geometry_ = geometry;
}

QRect WidgetBase::deviceRectOf(QRectF widgetRect) const {
    return widgetRect.translated(geometry_.topLeft()).toAlignedRect().adjusted(-1, -1, 1, 1) &
           geometry_;
}

QRectF WidgetBase::paintExtent() const {
    const QRectF whole(geometry_);
    return paintBounds_ ? paintBounds_().translated(geometry_.topLeft()) & whole : whole;
}

void WidgetBase::Refresh() {
    emit RefreshRequested();
    if (!host_) return;
    if (auto* form = qobject_cast<Form*>(host_)) form->contentChanged();
    const QRect next = paintBounds_ ? deviceRectOf(paintBounds_()) : geometry_;
    host_->update(QRegion(next) + lastPainted_);
}

void WidgetBase::paintInto(QPainter& painter, QRegion& formShape) {
    painter.save();
    painter.translate(geometry_.topLeft());
    painter.setClipRect(QRect(QPoint(0, 0), geometry_.size()));
    QRegion painted;
    {
        PaintContext context(painter);  // undoes a save the paint left behind
        const QuietErrors quiet;        // a paint never opens a message box
        try {
            emit Paint(context, 0, 0, geometry_.width(), geometry_.height());
        } catch (...) {
            // What was drawn before the failure stays; the next paint tries again.
        }
        painted = context.shape();
    }
    painter.restore();
    const QRegion shape = painted.translated(geometry_.topLeft()) & geometry_;
    lastPainted_ = shape.boundingRect();
    formShape += shape;
}

// -------------------------------------------------------------------- Timer

Timer::Timer(int intervalMs, bool enabled) {
    timer_.setInterval(intervalMs);
    connect(&timer_, &QTimer::timeout, this, &Timer::TimerEvent);
    setEnabled(enabled);
}

void Timer::setEnabled(bool enabled) {
    if (enabled && !timer_.isActive()) timer_.start();
    if (!enabled) timer_.stop();
}

// ------------------------------------------------------------------ Tooltip

Tooltip& tooltip() {
    static Tooltip shared;
    return shared;
}

namespace {

// Qt keeps one font for all tooltips and gives it only to a new tip label:
// the label that may still be showing, and that Qt reuses, gets it here.
void useTooltipFont(const QFont& font) {
    if (QToolTip::font() == font) return;
    QToolTip::setFont(font);
    for (QWidget* window : QApplication::topLevelWidgets())
        if (window->inherits("QTipLabel")) window->setFont(font);
}

}  // namespace

// Before a tooltip of a window that is not a form shows, this puts back the
// font tooltips had before the first form's tooltip.
class Tooltip::OtherWindows : public QObject {
public:
    explicit OtherWindows(const QFont& usual) : QObject(qApp), usual_(usual) {
        qApp->installEventFilter(this);
    }

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::ToolTip && watched->isWidgetType() &&
            !qobject_cast<Form*>(static_cast<QWidget*>(watched)->window()))
            useTooltipFont(usual_);
        return false;
    }

private:
    QFont usual_;
};

void Tooltip::showFor(const WidgetBase& widget, QPoint globalPos) {
    if (!otherWindows_) otherWindows_ = new OtherWindows(QToolTip::font());
    useTooltipFont(widget_.Font);
    QToolTip::showText(globalPos, widget.ToolTip);
}

}  // namespace orrelis::toolkit
