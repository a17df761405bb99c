#pragma once
// The balloon window: a rounded box with a stem pointing at the mouse, an
// icon, a bold title and lines of text. It watches the mouse over its
// target and shows itself after the mouse has rested there, except over a
// control that has a tooltip of its own.

#include <QColor>
#include <QPainterPath>
#include <QPointer>
#include <QRect>
#include <QStringList>
#include <QTimer>
#include <QWidget>

namespace orrelis {

struct BalloonLook {
    int icon = 1;     // 0 none, 1 information, 2 warning, 3 error
    QColor text;      // invalid: the tooltip palette's text colour
    QColor back;      // invalid: the tooltip palette's base colour
    bool centred = false;
    bool balloon = true;  // false: a plain rectangle without a stem
};

// Where a balloon goes: `window` is global, `box` and `outline` are in the
// window's own coordinates.
struct BalloonGeometry {
    QRect window;
    QRect box;             // the rounded body
    QPainterPath outline;  // body and stem as one closed shape
};

// Places a body of `boxSize` so that its stem points at `anchor`: above the
// anchor when `preferAbove` and there is room in `screen`, else below (and
// the other way round), shifted sideways to stay inside `screen`. Below, the
// stem points `clearanceBelow` pixels lower (at the foot of the mouse pointer).
BalloonGeometry placeBalloon(QSize boxSize, QPoint anchor, QRect screen, bool preferAbove,
                             bool withStem, int clearanceBelow);

class BalloonTip : public QWidget {
    Q_OBJECT
public:
    // `lines` are the already wrapped lines of the text.
    BalloonTip(QWidget* target, const QString& title, const QStringList& lines,
               const BalloonLook& look, int initialDelayMs, int visibleMs);

    QWidget* target() const { return target_; }
    const QStringList& lines() const { return lines_; }
    // True while the mouse rests over the target and the balloon waits to show.
    bool waiting() const { return restTimer_.isActive(); }

    // Hides the balloon, stops watching the target and deletes it through
    // the event loop.
    void retire();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    // The icon and the bold title above the text; height 0 when neither.
    struct TitleRow {
        QFont font;
        int iconSize = 0;
        int width = 0;
        int height = 0;
    };

    void mouseMovedTo(QPoint globalPos);
    // A control over the target with a tooltip of its own lies under the point.
    bool ownTooltipAt(QPoint globalPos) const;
    void dismiss();
    void popUp();
    TitleRow titleRow() const;
    QSize bodySize() const;
    QPoint anchor() const;

    QPointer<QWidget> target_;
    QStringList lines_;
    BalloonLook look_;
    QTimer restTimer_;
    QTimer visibleTimer_;
    QPoint mouse_;
    BalloonGeometry geometry_;
};

}  // namespace orrelis
