#pragma once
// The host of the two toolkit forms (the planet's and the About panel's) and
// the user's input on the planet's form: dragging, saving the position,
// double-click and keys.

#include "core/Hooks.h"
#include "platform/Toolkit.h"

#include <QObject>
#include <QPointF>

#include <memory>
#include <optional>

namespace orrelis {

class cfMain : public QObject {
    Q_OBJECT
public:
    std::unique_ptr<toolkit::Form> aboutForm;
    std::unique_ptr<toolkit::Form> planetForm;

    void InitAndShowAsFreeForm(int x, int y, int width, int height, const QString& caption);
    // Unloads both forms, the About form first, and releases them.
    void unloadForms();

    // `shift` is the shift state held at the double-click (1 Shift, 2 Ctrl, 4 Alt).
    void planetForm_DblClick(int shift);
    void planetForm_MouseMove(int button, int shift, double x, double y);
    void planetForm_MouseUp(int button, int shift, double x, double y);
    void planetForm_KeyDown(int keyCode, int shift);

private:
    QPointF anchor_;
};

// The one instance, created on first use.
cfMain& fMain();

// Creates the widget's forms at the first display's top-left corner.
void createFormOnCurrentDisplay();

// The planet's window as placement and hiding reach it (through the hooks
// the start-up wiring connects).
std::optional<WindowPosition> planetPosition();
void movePlanet(WindowPosition position);
// Puts the planet's place into maximiseFormX and maximiseFormY, in device
// pixels; false while there is no planet.
bool samplePlanetPosition();
// The centre of the planet picture on the screen.
WindowPosition planetCentre();
void setPlanetHidden(bool hidden);
// Orientation hiding makes the planet fully transparent; the redraw shows it.
void hidePlanetForOrientation(bool hide);

}  // namespace orrelis
