// Forms: frameless per-pixel-alpha windows, their input, and the one
// message loop.

#include "platform/Toolkit.h"

#include "core/ErrorTrap.h"
#include "platform/Platform.h"
#include "platform/X11Shape.h"

#include <QGuiApplication>
#include <QHelpEvent>
#include <QImage>
#include <QMoveEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QToolTip>
#include <QWindow>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>
#include <utility>

namespace orrelis::toolkit {

// --------------------------------------------------------------------- Form

Form::Form(const QString& caption, int width, int height)
    : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint) {
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_DeleteOnClose, false);
    setAttribute(Qt::WA_AlwaysShowToolTips);
    // A widget on the desktop takes the keyboard focus only when clicked.
    setAttribute(Qt::WA_ShowWithoutActivating);
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
    setWindowTitle(caption);
    resize(width, height);
    forms().registerForm(this);
}

Form::~Form() { forms().unregisterForm(this); }

void Form::Move(int left, int top) {
    shownAt_ = QPoint(left, top);
    move(left, top);
}

void Form::Refresh() { update(); }

void Form::Show() {
    // Showing a shown form changes nothing; the hints go out on the show.
    // A form withdrawn while blank comes back by itself.
    if (!isVisible() && !withdrawnBlank_) show();
}

void Form::Hide() {
    withdrawnBlank_ = false;
    hide();
}

void Form::setSizeToContent(bool on) {
    sizeToContent_ = on;
    fitToContent();
}

void Form::fitToContent() {
    if (!sizeToContent_) return;
    QRectF extent;
    widgets_.forEach([&](WidgetBase& widget) { extent |= widget.paintExtent(); });
    const QSize size(std::max(1, static_cast<int>(std::ceil(extent.right()))),
                     std::max(1, static_cast<int>(std::ceil(extent.bottom()))));
    // Fixed for window managers, which read it from the size hints (other
    // platforms have none and only complain about them).
    if (QGuiApplication::platformName() != QLatin1String("xcb")) {
        if (size != this->size()) resize(size);
    } else if (size != this->size() || minimumSize() != size || maximumSize() != size) {
        setFixedSize(size);
    }
}

void Form::contentChanged() {
    fitToContent();
    // Until its first paint a shown window shows what its shape says: the
    // shape follows what the widgets draw now.
    if (shapeApplied_ && !firstFrameSeen_ && isVisible()) applyShape(drawnShape());
    if (!withdrawnBlank_ || returnQueued_) return;
    // Once, after the changes of this turn of the event loop.
    returnQueued_ = true;
    QMetaObject::invokeMethod(this, [this] { returnIfDrawn(); }, Qt::QueuedConnection);
}

void Form::returnIfDrawn() {
    returnQueued_ = false;
    if (!withdrawnBlank_ || drawnShape().isEmpty()) return;
    withdrawnBlank_ = false;
    shapeApplied_ = false;  // set again before the window shows
    show();
}

QRegion Form::drawnShape() {
    const qreal dpr = devicePixelRatioF();
    QImage probe((QSizeF(size()) * dpr).toSize(), QImage::Format_ARGB32_Premultiplied);
    probe.setDevicePixelRatio(dpr);
    probe.fill(Qt::transparent);
    QPainter painter(&probe);
    return paintWidgets(painter);
}

void Form::Unload() {
    widgets_.removeAll();
    hide();
}

int Form::WindowState() const { return isMinimized() ? 1 : 0; }

void Form::setWindowState(int state) {
    if (state == 1) showMinimized();
    else if (isMinimized()) showNormal();
}

void Form::setShowInTaskbar(bool show) {
    const bool changed = show != showInTaskbar_;
    showInTaskbar_ = show;
    applyWindowManagerHints();
    // The window type (a utility window without a taskbar button) is read
    // when the window manager takes the window on: a shown window is
    // mapped again at its place.
    if (changed && isVisible()) {
        hide();
        this->show();
    }
}

void Form::setLevel(Level level) {
    level_ = level;
    applyWindowManagerHints();
    raiseWaitsForExpose_ = false;
    if (level_ == Level::Normal) raiseToTop();
}

// A window manager stacks a window when it maps it, and one that keeps a
// window shown without activation under the active one (metacity, marco,
// mutter) undoes a raise sent before that: a window not on the screen yet
// is raised again once it is exposed.
void Form::raiseToTop() {
    platform().windowManager().raise(this);
    QWindow* window = windowHandle();
    if (window && window->isExposed()) return;
    if (window) waitForExpose(raiseWaitsForExpose_);
    else raiseWaitsForExpose_ = true;  // showEvent installs the filter
}

void Form::applyWindowManagerHints() {
    X11WindowHints hints;
    hints.below = level_ == Level::Below;
    hints.above = level_ == Level::Above;
    hints.skipTaskbar = !showInTaskbar_;
    hints.utility = !showInTaskbar_;
    platform().windowManager().applyHints(this, hints);
}

void Form::applyShape(const QRegion& shape) {
    if (shape == appliedShape_ && shapeApplied_) return;
    appliedShape_ = shape;
    shapeApplied_ = true;
    applyX11Shape(this, shape, !boundingHeld_);
}

QRegion Form::paintWidgets(QPainter& painter) {
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.setRenderHint(QPainter::Antialiasing);
    QRegion shape;
    widgets_.forEach([&](WidgetBase& widget) {
        trapLeave("Paint", "Class Module cForm", [&] { widget.paintInto(painter, shape); });
    });
    return shape;
}

void Form::paintEvent(QPaintEvent* event) {
    // The backing store hands over the region cleared to transparent.
    QPainter painter(this);
    const QRegion shape = paintWidgets(painter);
    // Parts of the window that were not repainted keep their old shape. The
    // new shape goes out before the new pixels, so a growing picture is not
    // clipped by the old shape.
    const bool wasBlank = appliedShape_.isEmpty();
    applyShape((appliedShape_ - event->region()) + shape);
    // A paint for a window on the screen (not a grab of a hidden one).
    if (!firstFrameSeen_ && isVisible() && windowHandle()) {
        firstFrameSeen_ = true;
        announceFirstFrame();
    }
    // An empty shape does not clear the last picture under every
    // compositor; a withdrawn window does.
    if (withdrawWhenBlank_ && !wasBlank && appliedShape_.isEmpty()) {
        withdrawnBlank_ = true;
        QMetaObject::invokeMethod(this, [this] {
            if (withdrawnBlank_) hide();
        }, Qt::QueuedConnection);
    }
}

void Form::moveEvent(QMoveEvent* event) {
    QWidget::moveEvent(event);
    emit Moved();
}

// A form is usually painted while the window manager still holds its map
// request: the frame then waits in the back buffer until the window is
// exposed, and Qt hands it over while handling that expose. So the frame
// is announced from the event loop after the expose (or after this paint,
// if the window was exposed already), once the server has it.
//
// Qt takes the map of the window itself for an expose, but a window manager
// maps the window inside its frame before it maps the frame: a frame handed
// over then is lost, and the paint that shows comes with the server's
// expose once the frame is mapped. Until the window is viewable the
// announcement waits for that expose (for a second at most, should the
// window manager keep the window off the screen).
void Form::announceFirstFrame() {
    if (!windowHandle()->isExposed()) {
        waitForExpose(frameWaitsForExpose_);
        return;
    }
    QTimer::singleShot(0, this, [this] {
        if (frameShown_) return;
        syncX11();
        if (!viewableWaitOver_ && !viewableOrWait(frameWaitsForExpose_)) {
            if (!viewableTimerSet_) {
                viewableTimerSet_ = true;
                QTimer::singleShot(1000, this, [this] {
                    viewableWaitOver_ = true;
                    announceFirstFrame();
                });
            }
            return;
        }
        frameShown_ = true;
        releaseBoundingShape();
        emit FirstFrame();
    });
}

// Qt's first expose may come before the window manager has mapped the
// window's frame (see announceFirstFrame): the raise waits for the next.
void Form::raiseOnceViewable() {
    if (level_ == Level::Normal && viewableOrWait(raiseWaitsForExpose_)) platform().windowManager().raise(this);
}

// Once the window is viewable after a show: under a compositor the bounding
// shape follows the frame (on the first show that is the first frame's
// moment, see releaseBoundingShape). And i3 puts a floating window that
// asks for no decorations where its frame would have been with them, a
// title bar's height lower, and fluxbox now and then puts a window 18 px
// lower a moment after the map: the window asks once more for the place it
// was shown at (or last moved to by the program), and again if it is moved
// off it within a quarter of a second.
void Form::settleOnceViewable() {
    if (!isVisible() || !viewableOrWait(settleWaitsForExpose_)) return;
    if (frameShown_) releaseBoundingShape();
    if (pos() != shownAt_) move(shownAt_);
    // fluxbox may move it a moment later still, after Qt has seen its place.
    QTimer::singleShot(250, this, [this] {
        if (isVisible() && pos() != shownAt_) move(shownAt_);
    });
}

void Form::waitForExpose(bool& waits) {
    waits = true;
    windowHandle()->installEventFilter(this);
}

bool Form::viewableOrWait(bool& waits) {
    if (x11WindowViewable(this)) return true;
    waitForExpose(waits);
    return false;
}

bool Form::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Expose && watched == windowHandle() && windowHandle()->isExposed()) {
        watched->removeEventFilter(this);
        // After Qt has handed over the frame this expose asks for.
        if (std::exchange(raiseWaitsForExpose_, false))
            QMetaObject::invokeMethod(this, [this] { raiseOnceViewable(); }, Qt::QueuedConnection);
        if (std::exchange(settleWaitsForExpose_, false))
            QMetaObject::invokeMethod(this, [this] { settleOnceViewable(); }, Qt::QueuedConnection);
        if (std::exchange(frameWaitsForExpose_, false)) announceFirstFrame();
    }
    return QWidget::eventFilter(watched, event);
}

void Form::afterFirstFrame(std::function<void()> step) {
    if (frameShown_) QTimer::singleShot(0, this, std::move(step));
    else connect(this, &Form::FirstFrame, this, std::move(step), Qt::SingleShotConnection);
}

// A compositor draws a window that has a bounding shape at its map much
// later (picom: about 30 ms more from map to pixel; marco's not at all
// when the window is mapped again) than one without, whose transparent
// pixels it blends anyway. So under a compositor a window goes out with the
// input shape alone, and the bounding shape, which keeps the corners clear
// should the compositor stop and gives shadows the planet's outline,
// follows once the frame is on the screen.
void Form::releaseBoundingShape() {
    if (!boundingHeld_) return;
    boundingHeld_ = false;
    if (shapeApplied_) applyX11Shape(this, appliedShape_);
}

void Form::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // The window exists now but is not mapped yet: it goes out with the shape
    // of what its widgets draw. A shape that changes after the map exposes
    // the window again, and without a compositor the frame drawn with the
    // change does not show until the paint that expose brings.
    if (!shapeApplied_) {
        boundingHeld_ = x11CompositorRunning();
        applyShape(drawnShape());
    }
    applyWindowManagerHints();
    shownAt_ = pos();
    waitForExpose(settleWaitsForExpose_);
}

bool Form::event(QEvent* event) {
    if (event->type() == QEvent::ToolTip) {
        auto* help = static_cast<QHelpEvent*>(event);
        WidgetBase* widget = widgets_.widgetAt(help->pos());
        if (widget && !widget->ToolTip.isEmpty()) tooltip().showFor(*widget, help->globalPos());
        else QToolTip::hideText();
        return true;
    }
    return QWidget::event(event);
}

void Form::mousePressEvent(QMouseEvent* event) {
    const QPointF pos = event->position();
    emit MouseDown(buttonNumber(event->button()), shiftState(event->modifiers()), pos.x(), pos.y());
    if (WidgetBase* widget = widgets_.widgetAt(pos.toPoint())) {
        const QPointF local = pos - widget->geometry().topLeft();
        emit widget->MouseDown(buttonNumber(event->button()), shiftState(event->modifiers()),
                               local.x(), local.y());
    }
}

void Form::mouseMoveEvent(QMouseEvent* event) {
    emit MouseMove(buttonNumber(event->buttons()), shiftState(event->modifiers()),
                   event->position().x(), event->position().y());
}

void Form::mouseReleaseEvent(QMouseEvent* event) {
    emit MouseUp(buttonNumber(event->button()), shiftState(event->modifiers()),
                 event->position().x(), event->position().y());
}

void Form::mouseDoubleClickEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) emit DblClick(shiftState(event->modifiers()));
    mousePressEvent(event);
}

void Form::wheelEvent(QWheelEvent* event) {
    // One notch (120) is one line; turning the wheel away from the user
    // gives a negative line offset.
    wheelRemainder_ += event->angleDelta().y();
    const int lines = -(wheelRemainder_ / 120);
    wheelRemainder_ %= 120;
    if (lines == 0) return;
    const QPointF pos = event->position();
    if (WidgetBase* widget = widgets_.widgetAt(pos.toPoint())) {
        const QPointF local = pos - widget->geometry().topLeft();
        emit widget->MouseWheel(mouseKeyMask(event->buttons(), event->modifiers()),
                                event->angleDelta().y(), lines, local.x(), local.y());
    }
}

void Form::keyPressEvent(QKeyEvent* event) {
    emit KeyDown(windowsKeyCode(event->key()), shiftState(event->modifiers()));
}

// ----------------------------------------------------------- FormCollection

FormCollection& forms() {
    static FormCollection collection;
    return collection;
}

void FormCollection::registerForm(Form* form) { forms_.push_back(form); }

void FormCollection::unregisterForm(Form* form) { std::erase(forms_, form); }

int FormCollection::messageLoop() {
    ++loopsRunning_;
    const int code = platform().process().runMessageLoop();
    --loopsRunning_;
    return code;
}

// ------------------------------------------------------------ Key and mouse

int windowsKeyCode(int qtKey) {
    if (qtKey >= Qt::Key_F1 && qtKey <= Qt::Key_F24) return 112 + (qtKey - Qt::Key_F1);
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
    case Qt::Key_Menu: return 93;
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
    return (buttons & Qt::LeftButton ? 1 : 0) | (buttons & Qt::RightButton ? 2 : 0) |
           (buttons & Qt::MiddleButton ? 4 : 0);
}

}  // namespace orrelis::toolkit
