// Forms: frameless per-pixel-alpha windows, their input, and the one
// message loop.

#include "platform/Toolkit.h"

#include "core/ErrorTrap.h"
#include "platform/Platform.h"
#include "platform/X11Shape.h"

#include <QHelpEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QToolTip>
#include <QWindow>
#include <QWheelEvent>

namespace orrelis::toolkit {

// --------------------------------------------------------------------- Form

Form::Form(const QString& caption, int width, int height)
    : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint) {
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_DeleteOnClose, false);
    setAttribute(Qt::WA_AlwaysShowToolTips);
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
    setWindowTitle(caption);
    resize(width, height);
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
    widgets_.removeAll();
    hide();
}

int Form::WindowState() const { return isMinimized() ? 1 : 0; }

void Form::setWindowState(int state) {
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
    if (level_ == Level::Normal) platform().windowManager().raise(this);
}

void Form::applyWindowManagerHints() {
    X11WindowHints hints;
    hints.below = level_ == Level::Below;
    hints.above = level_ == Level::Above;
    hints.skipTaskbar = !showInTaskbar_;
    platform().windowManager().applyHints(this, hints);
}

void Form::applyShape(const QRegion& shape) {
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
    widgets_.forEach([&](WidgetBase& widget) {
        trapLeave("Paint", "Class Module cForm", [&] { widget.paintInto(painter, shape); });
    });
    // Parts of the window that were not repainted keep their old shape. The
    // new shape goes out before the new pixels, so a growing picture is not
    // clipped by the old shape.
    applyShape((appliedShape_ - event->region()) + shape);
    // A paint for a window on the screen (not a grab of a hidden one).
    if (!firstFrameSeen_ && isVisible() && windowHandle()) {
        firstFrameSeen_ = true;
        announceFirstFrame();
    }
}

// A form is usually painted while the window manager still holds its map
// request: the frame then waits in the back buffer until the window is
// exposed, and Qt hands it over while handling that expose. So the frame
// is announced from the event loop after the expose (or after this paint,
// if the window was exposed already), once the server has it.
void Form::announceFirstFrame() {
    QWindow* window = windowHandle();
    if (!window->isExposed()) {
        window->installEventFilter(this);
        return;
    }
    QTimer::singleShot(0, this, [this] {
        syncX11();
        frameShown_ = true;
        emit FirstFrame();
    });
}

bool Form::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Expose && watched == windowHandle() && windowHandle()->isExposed()) {
        watched->removeEventFilter(this);
        announceFirstFrame();
    }
    return QWidget::eventFilter(watched, event);
}

void Form::afterFirstFrame(std::function<void()> step) {
    if (frameShown_) QTimer::singleShot(0, this, std::move(step));
    else connect(this, &Form::FirstFrame, this, std::move(step), Qt::SingleShotConnection);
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
        if (widget && !widget->ToolTip.isEmpty()) tooltip().showFor(*widget, help->globalPos());
        else QToolTip::hideText();
        return true;
    }
    return QWidget::event(event);
}

void Form::mousePressEvent(QMouseEvent* event) {
    const QPointF pos = event->position();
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
