// The balloon window and where it goes on the screen.

#include "prefs/BalloonTip.h"

#include <QApplication>
#include <QBitmap>
#include <QCursor>
#include <QEnterEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QStyle>
#include <QToolTip>

#include <algorithm>

namespace orrelis {
namespace {

// Sizes in logical pixels. placeBalloon derives the smallest body width from kRadius, kStemInset
// and kStemWidth.
constexpr int kRadius = 8;
constexpr int kStemHeight = 16;
constexpr int kStemWidth = 16;
constexpr int kStemInset = 20;  // from the body's left edge to the stem
constexpr int kPadX = 10;
constexpr int kPadY = 8;
constexpr int kGap = 6;         // between icon and title, and below the title
constexpr int kPointerHeight = 20;  // a balloon below the mouse starts under the pointer

// Icon 2 gives warning and 3 gives critical; any other value gives information. Icon 0 never gets
// here, because titleRow gives it no icon size.
QStyle::StandardPixmap iconPixmap(int icon) {
    switch (icon) {
    case 2: return QStyle::SP_MessageBoxWarning;
    case 3: return QStyle::SP_MessageBoxCritical;
    default: return QStyle::SP_MessageBoxInformation;
    }
}

// The stem: a triangle with one edge square to the body, leaning towards the
// middle of the body, its tip at `tip` and its base on the body's edge at `edgeY`.
QPolygonF stemTriangle(QPointF tip, double edgeY, double bodyLeft, double bodyRight) {
    // A tip left of the body's middle puts the stem's square edge at the tip, with the base
    // running right. The square edge is clamped so the base stays clear of the rounded corners.
    // For example, with a body from 0 to 100 and the tip at x 5, the stem leans right, inner
    // clamps to 8 and outer is 24.
    const bool leanRight = tip.x() < (bodyLeft + bodyRight) / 2;
    const double inner = leanRight ? std::clamp(tip.x(), bodyLeft + kRadius, bodyRight - kRadius - kStemWidth)
                                   : std::clamp(tip.x(), bodyLeft + kRadius + kStemWidth, bodyRight - kRadius);
    const double outer = leanRight ? inner + kStemWidth : inner - kStemWidth;
    // The base reaches a pixel into the body so that the two merge.
    const double into = edgeY < tip.y() ? -1 : 1;
    return QPolygonF({tip, QPointF(inner, edgeY + into), QPointF(outer, edgeY + into)});
}

}  // namespace

BalloonGeometry placeBalloon(QSize boxSize, QPoint anchor, QRect screen, bool preferAbove,
                             bool withStem, int clearanceBelow) {
    // The stem adds its height. With a stem the width is at least 2*8+20+16 = 52, enough for both
    // corners, the inset and the stem.
    const int stem = withStem ? kStemHeight : 0;
    const int width = std::max(boxSize.width(), withStem ? 2 * kRadius + kStemInset + kStemWidth : 0);
    const int height = boxSize.height() + stem;

    // Below the anchor, the pointer's clearance is taken off the room first. When only one side
    // has room, that side is used. When both sides or neither side have room, the preferred side
    // is used.
    const bool roomAbove = anchor.y() - screen.top() >= height;
    const bool roomBelow = screen.bottom() + 1 - anchor.y() - clearanceBelow >= height;
    const bool above = preferAbove ? (roomAbove || !roomBelow) : (!roomBelow && roomAbove);
    // Moving the anchor itself also moves the window's top and the stem's tip below the pointer.
    if (!above) anchor.ry() += clearanceBelow;

    // The window starts kStemInset left of the anchor, so the stem sits under it. The clamp
    // applies the right screen edge first, so a window wider than the screen keeps its left edge
    // on it. For example, on a screen from 0 to 1919 with width 200 and anchor x 1900, left 1880
    // clamps to 1720.
    int left = withStem ? anchor.x() - kStemInset : anchor.x();
    left = std::max(screen.left(), std::min(left, screen.right() + 1 - width));
    // Above, the window's bottom meets the anchor; below, its top does. The same clamp then keeps
    // the window on the screen.
    int top = above ? anchor.y() - height : anchor.y();
    top = std::max(screen.top(), std::min(top, screen.bottom() + 1 - height));

    BalloonGeometry g;
    g.window = QRect(left, top, width, height);
    // Above the anchor the body fills the top of the window with the stem beneath it; below, the
    // body starts under the stem.
    g.box = QRect(0, above ? 0 : stem, width, boxSize.height());

    // Inset by half a pixel, so the 1-pixel outline lies on pixel centres and stays inside the
    // window.
    const QRectF body = QRectF(g.box).adjusted(0.5, 0.5, -0.5, -0.5);
    g.outline.addRoundedRect(body, withStem ? kRadius : 0, withStem ? kRadius : 0);
    if (withStem) {
        // In window coordinates the anchor lies at y = height when above and at y 0 when below.
        // The half-pixel shift moves the tip onto the centre of the last or the first pixel row.
        const QPointF tip = QPointF(anchor - g.window.topLeft()) + QPointF(0.5, above ? -0.5 : 0.5);
        QPainterPath stemPath;
        // Uniting body and stem into one path makes the stroke go once around both, with no line
        // where the stem joins the body.
        stemPath.addPolygon(stemTriangle(tip, above ? body.bottom() : body.top(), body.left(), body.right()));
        stemPath.closeSubpath();
        g.outline = g.outline.united(stemPath);
    }
    return g;
}

BalloonTip::BalloonTip(QWidget* target, const QString& title, const QStringList& lines,
                       const BalloonLook& look, int initialDelayMs, int visibleMs)
    : QWidget(nullptr, Qt::ToolTip | Qt::FramelessWindowHint | Qt::NoDropShadowWindowHint),
      target_(target), lines_(lines), look_(look) {
    setWindowTitle(title);
    setAttribute(Qt::WA_ShowWithoutActivating);
    setAttribute(Qt::WA_TranslucentBackground);
    // Colours left invalid fall back to the tooltip palette here, once, so paintEvent always gets
    // valid colours.
    if (!look_.text.isValid()) look_.text = QToolTip::palette().color(QPalette::ToolTipText);
    if (!look_.back.isValid()) look_.back = QToolTip::palette().color(QPalette::ToolTipBase);

    // Each mouse move restarts the rest timer, and popUp runs once the mouse has rested for the
    // delay. The visible timer then dismisses the balloon. Negative times count as 0.
    restTimer_.setSingleShot(true);
    restTimer_.setInterval(std::max(0, initialDelayMs));
    connect(&restTimer_, &QTimer::timeout, this, &BalloonTip::popUp);
    visibleTimer_.setSingleShot(true);
    visibleTimer_.setInterval(std::max(0, visibleMs));
    connect(&visibleTimer_, &QTimer::timeout, this, &BalloonTip::dismiss);

    // The mouse over the target's controls counts too; moves over controls
    // that do not track the mouse reach only the application's filters.
    target->setMouseTracking(true);
    // The filter is application-wide, so eventFilter sees every event of every object until retire
    // removes it.
    qApp->installEventFilter(this);
    // If the target is destroyed, the balloon stops and deletes itself.
    connect(target, &QObject::destroyed, this, &BalloonTip::retire);
    // Made while the mouse is over the target: that move counts.
    if (target->underMouse()) mouseMovedTo(QCursor::pos());
}

void BalloonTip::retire() {
    // Stopping both timers keeps popUp and dismiss from firing afterwards. A null target_ makes
    // eventFilter and popUp ignore everything until deleteLater runs.
    restTimer_.stop();
    visibleTimer_.stop();
    hide();
    qApp->removeEventFilter(this);
    target_ = nullptr;
    deleteLater();
}

bool BalloonTip::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    // This cheap type test comes first, since the application-wide filter sees every event.
    if (type != QEvent::Enter && type != QEvent::MouseMove && type != QEvent::Leave && type != QEvent::Hide &&
        type != QEvent::MouseButtonPress && type != QEvent::MouseButtonDblClick && type != QEvent::Wheel)
        return false;
    auto* widget = qobject_cast<QWidget*>(watched);
    // Only the target and widgets inside it count. The filter returns false in every case, so the
    // controls still receive their events.
    if (!target_ || !widget || (widget != target_ && !target_->isAncestorOf(widget))) return false;
    switch (type) {
    case QEvent::Enter:
    case QEvent::MouseMove: {
        const QPoint at = type == QEvent::Enter ? static_cast<QEnterEvent*>(event)->globalPosition().toPoint()
                                                : static_cast<QMouseEvent*>(event)->globalPosition().toPoint();
        // A control's own tooltip and the balloon never show together.
        if (ownTooltipAt(at)) dismiss();
        else if (!isVisible()) mouseMovedTo(at);
        break;
    }
    case QEvent::Leave:
    case QEvent::Hide:
        // Leaving a child inside the target does not dismiss the balloon; only leaving or hiding
        // the target itself does.
        if (widget == target_) dismiss();
        break;
    default:  // a click or the wheel anywhere over the target
        dismiss();
        break;
    }
    return false;
}

bool BalloonTip::ownTooltipAt(QPoint globalPos) const {
    // The walk stops at the target, so the target's own tooltip does not count. A point over no
    // widget gives false.
    for (const QWidget* w = QApplication::widgetAt(globalPos); w && w != target_; w = w->parentWidget())
        if (!w->toolTip().isEmpty()) return true;
    return false;
}

void BalloonTip::mouseMovedTo(QPoint globalPos) {
    // popUp uses this point for the anchor and for the tooltip check.
    mouse_ = globalPos;
    restTimer_.start();
}

// Unlike retire, this keeps the filter, so the next move over the target starts a new wait.
void BalloonTip::dismiss() {
    restTimer_.stop();
    visibleTimer_.stop();
    hide();
}

QPoint BalloonTip::anchor() const {
    // A centred balloon points at the middle of the target's bottom edge, in global coordinates.
    if (look_.centred) return target_->mapToGlobal(QPoint(target_->width() / 2, target_->height()));
    return mouse_;
}

void BalloonTip::popUp() {
    // The conditions are checked again when the delay ends, because the mouse or the target may
    // have changed during it.
    if (!target_ || !target_->isVisible() || !target_->underMouse() || ownTooltipAt(mouse_)) return;
    const QPoint at = anchor();
    // The available geometry leaves out the areas that the screen's panels reserve.
    const QScreen* screen = QGuiApplication::screenAt(at);
    if (!screen) screen = target_->screen();
    // A centred balloon prefers to sit below with no clearance. One at the mouse prefers to sit
    // above, and when it goes below it starts under the 20-pixel pointer.
    geometry_ = placeBalloon(bodySize(), at, screen->availableGeometry(), !look_.centred, look_.balloon,
                             look_.centred ? 0 : kPointerHeight);
    setGeometry(geometry_.window);

    // The mask keeps the shape clean where no compositor blends the edges:
    // the inside and the pixels of the outline.
    QBitmap mask(geometry_.window.size());
    mask.fill(Qt::color0);
    QPainter painter(&mask);
    painter.setPen(QPen(Qt::color1, 1));
    painter.setBrush(Qt::color1);
    painter.drawPath(geometry_.outline);
    painter.end();
    setMask(mask);

    // Geometry and mask are set before show, so the window is shaped when it appears. The visible
    // timer counts from the moment it shows.
    show();
    raise();
    update();
    visibleTimer_.start();
}

BalloonTip::TitleRow BalloonTip::titleRow() const {
    TitleRow row;
    row.font = font();
    row.font.setBold(true);
    // With neither an icon nor a title, the row stays all zero, and bodySize and paintEvent treat
    // that as no title row.
    if (look_.icon == 0 && windowTitle().isEmpty()) return row;
    const QFontMetrics metrics(row.font);
    if (look_.icon != 0) row.iconSize = style()->pixelMetric(QStyle::PM_SmallIconSize);
    // The width is the small icon plus the gap, then the bold title. The height is the taller of
    // the icon and the text.
    row.width = (row.iconSize ? row.iconSize + kGap : 0) + metrics.horizontalAdvance(windowTitle());
    row.height = std::max(row.iconSize, metrics.height());
    return row;
}

QSize BalloonTip::bodySize() const {
    const TitleRow row = titleRow();
    const QFontMetrics metrics(font());
    int textWidth = 0;
    for (const QString& line : lines_) textWidth = std::max(textWidth, metrics.horizontalAdvance(line));
    // Each line takes a full line spacing; for example, 3 lines at spacing 15 give 45.
    const int textHeight = static_cast<int>(lines_.size()) * metrics.lineSpacing();

    const int width = std::max(row.width, textWidth) + 2 * kPadX;
    // For example, a title row 16 high and two lines at spacing 15 give 16+6+30+16 = 68.
    const int height = row.height + (row.height ? kGap : 0) + textHeight + 2 * kPadY;
    return {width, height};
}

void BalloonTip::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(look_.text, 1));
    painter.setBrush(look_.back);
    // The outline is filled with the back colour and stroked in the text colour, over the same
    // path that popUp used for the mask.
    painter.drawPath(geometry_.outline);

    const QRect box = geometry_.box;
    int x = box.left() + kPadX;
    int y = box.top() + kPadY;

    // The row is measured by the same rules as in bodySize, so the drawing fits the size the
    // window was given.
    const TitleRow row = titleRow();
    if (row.height) {
        if (row.iconSize) {
            const QPixmap icon = style()->standardIcon(iconPixmap(look_.icon)).pixmap(row.iconSize, row.iconSize);
            // The icon is centred in the row's height, and the title starts after the icon and the
            // gap.
            painter.drawPixmap(x, y + (row.height - row.iconSize) / 2, icon);
            x += row.iconSize + kGap;
        }
        painter.setFont(row.font);
        painter.drawText(QRect(x, y, box.right() - x, row.height), Qt::AlignLeft | Qt::AlignVCenter, windowTitle());
        y += row.height + kGap;
    }

    painter.setFont(font());
    const QFontMetrics metrics(font());
    for (const QString& line : lines_) {
        // Text is drawn from its baseline, one line spacing per line, matching textHeight in
        // bodySize.
        painter.drawText(box.left() + kPadX, y + metrics.ascent(), line);
        y += metrics.lineSpacing();
    }
}

// A click on the balloon hides it, as a click over the target does.
void BalloonTip::mousePressEvent(QMouseEvent*) { dismiss(); }

}  // namespace orrelis
