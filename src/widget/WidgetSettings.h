#pragma once
// Applying the settings to the planet, its window and its menu.

namespace orrelis {

namespace toolkit { class WidgetBase; }

// Loads the About and planet pictures into the image list.
void addImagesToImageList();
// Moves the planet's form to the saved position and shows it.
void makeVisibleFormElements();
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
