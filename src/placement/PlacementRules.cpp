/*
 * Works out one placement pass for the planet's window. It finds the new orientation from the
 * screen's width and height. When proportional positioning is on and the orientation changed since
 * the last pass, it moves the window to the stored percentages. It then applies the fixed offset
 * for that orientation, orientation hiding and the edge rules, and last it refreshes the
 * percentages. PlacedForm carries the position through the helpers; each helper reads the same
 * input and changes only the form or the result.
 */
#include "placement/PlacementRules.h"

#include "core/Conversions.h"

#include <QtGlobal>

namespace orrelis {
namespace {

// The window the rules move about: a position with the form's calls.
class PlacedForm {
public:
    explicit PlacedForm(WindowPosition at) : at_(at) {}
    int Left() const { return at_.left; }
    int Top() const { return at_.top; }
    void Move(int left, int top) { at_ = {left, top}; }
    void setLeft(int left) { at_.left = left; }
    void setTop(int top) { at_.top = top; }
    WindowPosition position() const { return at_; }

private:
    WindowPosition at_;
};

// The number at the start of an offset setting (text without one is 0).
int offsetValue(const std::string& text) { return static_cast<int>(val(text)); }

void placeAtPercentages(const PlacementInput& in, PlacedForm& form) {
    // If either percentage is missing, the window stays put. For example, 25 on a screen 1920
    // pixels wide gives left 480.
    if (in.hLocationPercPrefValue.empty() || in.vLocationPercPrefValue.empty()) return;
    form.Move(qRound(val(in.hLocationPercPrefValue) * in.screenWidthPixels / 100.0),
              qRound(val(in.vLocationPercPrefValue) * in.screenHeightPixels / 100.0));
}

void storePercentages(const PlacementInput& in, const PlacedForm& form, PlacementResult& out) {
    // A zero or negative screen size would divide by zero, so the result keeps the input's
    // percentages.
    if (in.screenWidthPixels <= 0 || in.screenHeightPixels <= 0) return;
    out.hLocationPercPrefValue = cstr(form.Left() * 100.0 / in.screenWidthPixels);
    out.vLocationPercPrefValue = cstr(form.Top() * 100.0 / in.screenHeightPixels);
}

void keepOnScreen(const PlacementInput& in, PlacedForm& form) {
    // These run in order on a 1920x1080 screen: left -5 becomes 10, and top -3 becomes 0. Left
    // 1900 is past 1870, so it becomes 1770. Top 1040 is past 1030, so it becomes 930.
    if (form.Left() < 0) form.setLeft(10);
    if (form.Top() < 0) form.setTop(0);
    if (form.Left() > in.screenWidthPixels - 50) form.setLeft(in.screenWidthPixels - 150);
    if (form.Top() > in.screenHeightPixels - 50) form.setTop(in.screenHeightPixels - 150);
}

}  // namespace

PlacementResult placementRules(const PlacementInput& in) {
    PlacementResult out;
    out.hLocationPercPrefValue = in.hLocationPercPrefValue;
    out.vLocationPercPrefValue = in.vLocationPercPrefValue;
    PlacedForm form(in.window);

    const std::string previous = in.screenOrientation;
    // A square screen counts as portrait.
    out.screenOrientation = in.screenWidthPixels > in.screenHeightPixels ? "landscape" : "portrait";
    const bool proportional = in.widgetPosition == "1";
    // The first pass (no previous orientation) and a pass with an unchanged orientation leave the
    // window where it is.
    if (proportional && !previous.empty() && previous != out.screenOrientation)
        placeAtPercentages(in, form);

    if (out.screenOrientation == "landscape") {
        // Landscape needs a horizontal offset but not a vertical one; an empty vertical offset
        // reads as 0. Portrait checks neither, so empty offsets move the window to 0,0.
        if (in.widgetLandscape == "1" && !in.landscapeHoffset.empty())
            form.Move(offsetValue(in.landscapeHoffset), offsetValue(in.landscapeYoffset));
        if (in.aspectHidden == "2") out.hide = true;
    } else {
        if (in.widgetPortrait == "1")
            form.Move(offsetValue(in.portraitHoffset), offsetValue(in.portraitYoffset));
        if (in.aspectHidden == "1") out.hide = true;
    }
    // The edge rules run after the fixed offsets, so an offset off the screen is still pulled
    // back. The percentages stored next describe the clamped position.
    keepOnScreen(in, form);
    if (proportional) storePercentages(in, form, out);

    out.window = form.position();
    return out;
}

}  // namespace orrelis
