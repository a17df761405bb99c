#pragma once
// The About panel: the About picture with the version line, fading in when
// shown and out on a click.

#include "platform/Toolkit.h"

#include <QObject>

namespace orrelis {

class cwAbout : public QObject, public toolkit::WidgetClass {
    Q_OBJECT
public:
    cwAbout();

    toolkit::WidgetBase& Widget() override { return W; }
    toolkit::WidgetCollection& Widgets() { return W.Widgets(); }

    double opacity() const { return opacity_; }
    void setOpacity(double opacity);
    bool show() const { return show_; }
    void setShow(bool show);

    toolkit::Timer tmrFadeIn{20, false};
    toolkit::Timer tmrFadeOut{20, false};

    // "version 1.0.21"
    static QString versionText();
    // Where the version line goes on the About picture.
    static QRectF versionBox();

    void W_Paint(toolkit::PaintContext& cc, double x, double y, double width, double height);
    void W_MouseDown(int button, int shift, double x, double y);
    void tmrFadeIn_Timer();
    void tmrFadeOut_Timer();

private:
    void Draw(toolkit::PaintContext& cc, double width, double height, double alpha);

    toolkit::WidgetBase W;
    double opacity_ = 0;
    bool show_ = false;
    int pictureLeft_ = 0;
    int pictureTop_ = 0;
};

// Centres the About form on the screen and fades the panel in.
void aboutClickEvent();

}  // namespace orrelis
