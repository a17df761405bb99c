#include "placement/PlacementRules.h"

#include "core/Conversions.h"

#include <cmath>
#include <tuple>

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

void placeAtPercentages(const PlacementInput& in, PlacedForm& form) {
    if (in.hLocationPercPrefValue.empty() || in.vLocationPercPrefValue.empty()) return;
    form.Move(in.screenLeft + toIntClamped(std::round(val(in.hLocationPercPrefValue) * in.screenWidthPixels / 100.0)),
              in.screenTop + toIntClamped(std::round(val(in.vLocationPercPrefValue) * in.screenHeightPixels / 100.0)));
}

// The edge rules, measured from the screen's corner.
void keepOnScreen(const PlacementInput& in, PlacedForm& form) {
    if (form.Left() - in.screenLeft < 0) form.setLeft(in.screenLeft + 10);
    if (form.Top() - in.screenTop < 0) form.setTop(in.screenTop);
    if (form.Left() - in.screenLeft > in.screenWidthPixels - 50) form.setLeft(in.screenLeft + in.screenWidthPixels - 150);
    if (form.Top() - in.screenTop > in.screenHeightPixels - 50) form.setTop(in.screenTop + in.screenHeightPixels - 150);
}

}  // namespace

PlacementResult placementRules(const PlacementInput& in) {
    PlacementResult out;
    out.hLocationPercPrefValue = in.hLocationPercPrefValue;
    out.vLocationPercPrefValue = in.vLocationPercPrefValue;
    PlacedForm form(in.window);

    const std::string previous = in.screenOrientation;
    out.screenOrientation = in.screenWidthPixels > in.screenHeightPixels ? "landscape" : "portrait";
    const bool proportional = in.widgetPosition == "1";
    if (proportional && !previous.empty() && previous != out.screenOrientation)
        placeAtPercentages(in, form);

    // An empty offset never moves the window (to 0, 0) in either orientation.
    if (out.screenOrientation == "landscape") {
        if (in.widgetLandscape == "1" && !in.landscapeHoffset.empty())
            form.Move(pixelValue(in.landscapeHoffset), pixelValue(in.landscapeYoffset));
        out.hide = in.aspectHidden == "2";
    } else {
        if (in.widgetPortrait == "1" && !in.portraitHoffset.empty())
            form.Move(pixelValue(in.portraitHoffset), pixelValue(in.portraitYoffset));
        out.hide = in.aspectHidden == "1";
    }
    keepOnScreen(in, form);
    if (proportional && in.screenWidthPixels > 0 && in.screenHeightPixels > 0)
        std::tie(out.hLocationPercPrefValue, out.vLocationPercPrefValue) = percentagesOf(in, form.position());

    out.window = form.position();
    return out;
}

std::pair<std::string, std::string> percentagesOf(const PlacementInput& in, WindowPosition window) {
    if (in.screenWidthPixels <= 0 || in.screenHeightPixels <= 0) return {};
    return {cstr((window.left - in.screenLeft) * 100.0 / in.screenWidthPixels),
            cstr((window.top - in.screenTop) * 100.0 / in.screenHeightPixels)};
}

}  // namespace orrelis
