#pragma once
// Applying the settings to the planet, its window and its menu.

namespace orrelis {

namespace toolkit { class WidgetBase; }

// Puts the planet and About pictures into the image list: the planet's is
// read at once, the About picture when the panel is first shown. False,
// after the one message naming the file, when the planet picture cannot be
// read: there is nothing to show then.
bool addImagesToImageList();
// Moves the planet's form to the saved position and shows it at the
// planet's size.
void makeVisibleFormElements();
// The planet's zoom from gaugeSize and, unless it is hidden, its opacity.
void applyPlanetZoomAndOpacity();
// Whether the showTaskbar setting (or its default, before it is validated)
// asks for a taskbar button.
bool wantsTaskbarButton();
// Fills the defaults and applies every setting to the widget and its window,
// and through the hooks to the menu.
void adjustMainControls();
// 0 keeps the window below all others, 1 normal, 2 on top.
void setWindowZordering();
void setMainTooltips();
void ChangeToolTipWidgetDefaultSettings(toolkit::WidgetBase& widget);
// Key handling of the planet's form: Shift is remembered, F5 reloads.
void getkeypress(int keyCode, int shift);

}  // namespace orrelis
