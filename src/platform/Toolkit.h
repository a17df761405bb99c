#pragma once
// The widget toolkit: frameless top-level forms whose pixels carry their own
// alpha, light-weight widget bases drawn inside them, an image list, a
// painting context, timers, the shared tooltip and the one message loop.

#include <QFont>
#include <QImage>
#include <QObject>
#include <QPainter>
#include <QPointer>
#include <QRegion>
#include <QString>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace orrelis::toolkit {

// Pictures by key. What the list keeps of a picture is one copy scaled to
// the device size last asked for, so that repainting at an unchanged zoom is
// a single blit; the picture is decoded from its file only to make copies,
// and dropped once the copies stop changing (kDropDecodedMs after the last
// one: the steps of a Ctrl + wheel resize then scale without reading the
// file again), so no full-size picture stays in memory. Beside "name.png", a "name@2x.png" (Qt's naming for a device pixel
// ratio of 2) is used for copies larger than the picture itself, so that a
// screen with a device pixel ratio above 1 gets crisp pixels at every zoom.
class ImageList {
public:
    // Reads the picture file now and keeps it under `key` until its first
    // scaled copy is made. A missing file raises error 53 "File not found",
    // an unreadable one error 481 "Invalid picture", each naming the path;
    // the key is then not in the list.
    void add(const std::string& key, const std::string& path);
    // Keeps only the file name under `key`: the picture is read by load() or
    // when it is first drawn.
    void addDeferred(const std::string& key, const std::string& path);
    // Reads a picture added with addDeferred now (nothing when it has been
    // read already); raises as add() does and then drops the key.
    void load(const std::string& key);
    bool contains(const std::string& key) const;
    // The picture's own size (of "name.png"); empty when it cannot be read.
    QSize size(const std::string& key);
    // Whether the picture is held decoded (from reading it until the copies
    // stop changing).
    bool holdsDecoded(const std::string& key) const;
    // Drops every decoded picture now (the list does it kDropDecodedMs after
    // the last scaled copy).
    void dropDecoded();
    static constexpr int kDropDecodedMs = 2000;

    struct Scaled {
        QImage image;   // device pixels
        QRegion shape;  // opaque area in device pixels, at (0, 0)
    };
    // The picture scaled to `deviceSize` with a high-quality filter, from the
    // smallest of its files that is at least that large (else the largest);
    // nullptr when the key is unknown or the file cannot be read.
    const Scaled* scaled(const std::string& key, QSize deviceSize);

private:
    struct Entry {
        std::string path;
        std::string doublePath;  // "name@2x.png", empty when there is none
        QSize size;              // of the picture at `path`, once known
        QImage decoded;          // the file last read, until dropped
        bool decodedDouble = false;  // ... and whether it is the @2x one
        QSize scaledFor;
        Scaled scaled;
    };
    static QSize ownSize(Entry& entry);
    // The decoded picture to scale for `deviceSize`, read when it is not
    // held already.
    static QImage source(Entry& entry, QSize deviceSize);
    void dropDecodedLater();
    std::map<std::string, Entry> entries_;
    QPointer<QTimer> dropTimer_;
};

ImageList& imageList();

// Painting on a form: a QPainter underneath plus the shape (the pixels that
// are not fully transparent) of everything drawn, which becomes the form's
// input and bounding shape.
class PaintContext {
public:
    explicit PaintContext(QPainter& painter);
    // Restores whatever a save() left unrestored.
    ~PaintContext();
    PaintContext(const PaintContext&) = delete;
    PaintContext& operator=(const PaintContext&) = delete;

    void translate(double x, double y);
    void scale(double sx, double sy);
    void save();
    void restore();

    // Draws the image-list picture `key` into the box (x, y, width, height);
    // a width and height of 0 use the picture's own size. The picture is
    // always scaled once with the good filter and then drawn 1:1, so
    // `filter` changes nothing; `alpha` runs from 0 to 1. A picture that is
    // not in the list or cannot be read draws nothing: painting never
    // raises.
    void renderSurfaceContent(const std::string& key, double x, double y, double width,
                              double height, int filter, double alpha);

    void selectFont(const QFont& font, const QColor& colour);
    // Text in a box; `align` 0 left, 1 right, 2 centred.
    void drawText(const QString& text, double x, double y, double width, double height, int align,
                  double alpha);

    const QRegion& shape() const { return shape_; }

private:
    QPainter& painter_;
    QRegion shape_;
    int saved_ = 0;
};

class WidgetBase;

// Something that owns a widget base: the widget classes of the program.
class WidgetClass {
public:
    virtual ~WidgetClass() = default;
    virtual WidgetBase& Widget() = 0;
};

// Child widgets by key; owns the widget objects added to it.
class WidgetCollection {
public:
    explicit WidgetCollection(QWidget* host) : host_(host) {}

    // Adds `object` under `key` at (x, y) with the given size and returns it.
    template <class T>
    T* add(std::unique_ptr<T> object, const std::string& key, int x, int y, int width, int height) {
        T* raw = object.get();
        attach(std::move(object), key, QRect(x, y, width, height));
        return raw;
    }
    void removeAll();
    int count() const { return static_cast<int>(items_.size()); }
    WidgetBase* item(const std::string& key) const;
    // Top-most widget under a point of the host, or nullptr.
    WidgetBase* widgetAt(QPoint pos) const;
    void forEach(const std::function<void(WidgetBase&)>& visit) const;

private:
    void attach(std::unique_ptr<WidgetClass> object, const std::string& key, QRect geometry);
    QWidget* host_;
    std::vector<std::pair<std::string, std::unique_ptr<WidgetClass>>> items_;
};

// The Windows MK_ mouse-key bits, as the wheel event reports them.
enum MouseKeys { kMkLButton = 1, kMkRButton = 2, kMkShift = 4, kMkControl = 8, kMkMButton = 0x10 };

class WidgetBase : public QObject {
    Q_OBJECT
public:
    WidgetBase();

    QRect geometry() const { return geometry_; }
    const std::string& key() const { return key_; }

    // Asks for a repaint of what this widget drew last time and of what it
    // is about to draw (see setPaintBounds).
    void Refresh();
    // The area, in widget coordinates, that the next paint will cover; by
    // default the whole widget.
    void setPaintBounds(std::function<QRectF()> bounds) { paintBounds_ = std::move(bounds); }

    QString ToolTip;
    QFont Font;
    WidgetCollection& Widgets() { return children_; }

    // Used by the form.
    void attachTo(QWidget* host, const std::string& key, QRect geometry);
    void paintInto(QPainter& painter, QRegion& formShape);
    // The area the next paint will cover, in the host's coordinates.
    QRectF paintExtent() const;

signals:
    void Paint(orrelis::toolkit::PaintContext& cc, double x, double y, double width, double height);
    void MouseDown(int button, int shift, double x, double y);
    void MouseWheel(int mouseKeys, int rotation, int lineOffset, double x, double y);
    // Raised by every Refresh, before the repaint is queued.
    void RefreshRequested();

private:
    QRect deviceRectOf(QRectF widgetRect) const;
    QWidget* host_ = nullptr;
    std::string key_;
    QRect geometry_;
    QRect lastPainted_;
    std::function<QRectF()> paintBounds_;
    WidgetCollection children_{nullptr};
};

// A frameless top-level form whose pixels carry their own alpha. Only the
// pixels its widgets paint take mouse input; elsewhere the desktop shows and
// clicks go to the window beneath.
class Form : public QWidget {
    Q_OBJECT
public:
    Form(const QString& caption, int width, int height);
    ~Form() override;

    WidgetCollection& Widgets() { return widgets_; }

    int Left() const { return x(); }
    int Top() const { return y(); }
    void setLeft(int left) { Move(left, Top()); }
    void setTop(int top) { Move(Left(), top); }
    void Move(int left, int top);
    // Brings the window's pending geometry and drawing up to date.
    void Refresh();
    void Show();
    void Hide();
    void Unload();

    // 0 normal, 1 minimised.
    int WindowState() const;
    void setWindowState(int state);

    // Window-manager hints: taskbar button, and stacking level.
    enum class Level { Below, Normal, Above };
    void setShowInTaskbar(bool show);
    bool showInTaskbar() const { return showInTaskbar_; }
    // Normal also brings the window to the top of the normal windows, each
    // time it is set.
    void setLevel(Level level);
    Level level() const { return level_; }
    // The window takes the size of what its widgets draw: from its top-left
    // corner to the far corner of their paint bounds, fixed for the window
    // manager. A change of size keeps the top-left corner in place.
    void setSizeToContent(bool on);
    // A window whose widgets stop drawing anything (all transparent) is
    // withdrawn from the screen, so that no compositor keeps showing its
    // last picture, and comes back, at its place and level, as soon as they
    // draw something again.
    void setWithdrawnWhenBlank(bool on) { withdrawWhenBlank_ = on; }
    // True while the window is off the screen because it draws nothing.
    bool withdrawnBlank() const { return withdrawnBlank_; }
    // Called by the widgets when what they draw changes.
    void contentChanged();
    // The pixels that are shown and take input.
    const QRegion& shape() const { return appliedShape_; }
    // True once the form's first frame is on the screen.
    bool frameShown() const { return frameShown_; }
    // Runs `step` once the first frame is on the screen: queued after the
    // moment it got there, or queued now when it is already there. Tied to
    // this form, so a form that goes first drops it.
    void afterFirstFrame(std::function<void()> step);

signals:
    void DblClick(int shift);
    void MouseDown(int button, int shift, double x, double y);
    void MouseMove(int button, int shift, double x, double y);
    void MouseUp(int button, int shift, double x, double y);
    void KeyDown(int keyCode, int shift);
    // Raised once, when the first frame has reached the X server (painted,
    // handed to the exposed window and synced), from the event loop.
    void FirstFrame();
    // The window's place changed (moved by the program or by the window
    // manager).
    void Moved();

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void applyShape(const QRegion& shape);
    void applyWindowManagerHints();
    void announceFirstFrame();
    // Sets `waits` and watches for the window's next expose, which clears it
    // and carries on with what it stands for.
    void waitForExpose(bool& waits);
    // True when the window is viewable, else waits for the next expose.
    bool viewableOrWait(bool& waits);
    void raiseOnceViewable();
    void settleOnceViewable();
    void raiseToTop();
    void releaseBoundingShape();
    QRegion paintWidgets(QPainter& painter);
    // The shape of what the widgets draw now, painted off the screen.
    QRegion drawnShape();
    void fitToContent();
    // Paints off the screen and brings a withdrawn window back when
    // something shows.
    void returnIfDrawn();
    WidgetCollection widgets_{this};
    QRegion appliedShape_;
    bool shapeApplied_ = false;
    bool firstFrameSeen_ = false;
    bool frameShown_ = false;
    bool frameWaitsForExpose_ = false;
    bool viewableTimerSet_ = false;
    bool viewableWaitOver_ = false;
    bool raiseWaitsForExpose_ = false;
    bool boundingHeld_ = false;  // only the input shape is set, until the frame shows
    bool settleWaitsForExpose_ = false;
    QPoint shownAt_;  // where the window was shown, or since moved by the program
    bool sizeToContent_ = false;
    bool withdrawWhenBlank_ = false;
    bool withdrawnBlank_ = false;
    bool returnQueued_ = false;
    bool showInTaskbar_ = true;
    Level level_ = Level::Normal;
    int wheelRemainder_ = 0;
};

// A timer that raises Timer every Interval milliseconds while enabled.
class Timer : public QObject {
    Q_OBJECT
public:
    Timer(int intervalMs, bool enabled);
    bool Enabled() const { return timer_.isActive(); }
    void setEnabled(bool enabled);

signals:
    void TimerEvent();

private:
    QTimer timer_;
};

// The shared tooltip: its widget base carries the font the forms' tooltips
// are shown in. Tooltips of the program's other windows keep the font they
// had before the first form's tooltip showed.
class Tooltip {
public:
    WidgetBase& Widget() { return widget_; }
    void showFor(const WidgetBase& widget, QPoint globalPos);

private:
    class OtherWindows;
    WidgetBase widget_;
    QPointer<QObject> otherWindows_;
};

Tooltip& tooltip();

// The forms of the program and the one message loop.
class FormCollection {
public:
    int count() const { return static_cast<int>(forms_.size()); }
    void registerForm(Form* form);
    void unregisterForm(Form* form);
    // How many message loops are running (0 or 1).
    int loopsRunning() const { return loopsRunning_; }
    // Runs the message loop until the process ends.
    int messageLoop();

private:
    std::vector<Form*> forms_;
    int loopsRunning_ = 0;
};

FormCollection& forms();

// Windows key code and shift state (1 Shift, 2 Ctrl, 4 Alt) of a Qt key event.
int windowsKeyCode(int qtKey);
int shiftState(Qt::KeyboardModifiers modifiers);
// Mouse-key mask of the wheel event.
int mouseKeyMask(Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers);
// 1 left, 2 right, 4 middle, as the form events number buttons.
int buttonNumber(Qt::MouseButtons buttons);

}  // namespace orrelis::toolkit
