#pragma once
// The planet: draws the planet picture scaled by its zoom and faded by its
// opacity, resizes on Ctrl + wheel, and opens the widget menu on a right
// click.

#include "platform/Toolkit.h"

#include <QObject>

#include <string>

namespace orrelis {

class cwPlanet : public QObject, public toolkit::WidgetClass {
    Q_OBJECT
public:
    static constexpr double kMinZoom = 0.05;
    static constexpr double kMaxZoom = 1.2;
    static constexpr int kPictureSize = 570;

    cwPlanet();

    toolkit::WidgetBase& Widget() override { return W; }
    toolkit::WidgetCollection& Widgets() { return W.Widgets(); }

    double Zoom() const { return zoom_; }
    void setZoom(double zoom);
    const std::string& ZoomDirection() const { return zoomDirection_; }
    void setZoomDirection(const std::string& direction);
    double opacity() const { return opacity_; }
    void setOpacity(double opacity);
    bool Locked() const { return locked_; }
    void setLocked(bool locked) { locked_ = locked; }
    bool Hidden() const { return hidden_; }
    void setHidden(bool hidden);
    // A shown planet drawn fully transparent (hidden for the screen's
    // orientation) takes its opacity setting again; otherwise nothing changes.
    void restoreOpacity();

    // The picture's box in widget pixels at the current zoom.
    QRectF pictureRect() const;

    void W_Paint(toolkit::PaintContext& cc, double x, double y, double width, double height);
    void W_MouseDown(int button, int shift, double x, double y);
    void W_MouseWheel(int mouseKeys, int rotation, int lineOffset, double x, double y);

private:
    void initialiseVars();
    void Draw(toolkit::PaintContext& cc, double width, double height, double alpha);

    toolkit::WidgetBase W;
    int pictureLeft_ = 15;
    int pictureTop_ = 27;
    double zoom_ = 0.1;
    std::string zoomDirection_;
    bool locked_ = false;
    bool hidden_ = false;
    double opacity_ = 0;
};

}  // namespace orrelis
