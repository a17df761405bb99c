#pragma once
// The calls that run up the ladder of folders (core, platform, placement,
// widget, menu, prefs, app): a lower folder never includes a higher one, so
// where it must reach one it calls a hook here instead, and the start-up
// wiring (app/Wiring.cpp) fills the hooks in. Until then each hook does
// nothing (a message goes to stderr, the preferences window counts as not
// visible), so a hook can always be called.

#include <functional>
#include <optional>
#include <string>

namespace orrelis {

// The top-left corner of the planet's window, in pixels.
struct WindowPosition {
    int left = 0;
    int top = 0;
};

struct Hooks {
    // Error trap (core) -> message box (platform): an OK box with the
    // caption and text.
    std::function<void(const std::string& caption, const std::string& text)> showMessage;

    // Placement -> the planet's window (widget).
    // Where the planet's window is; nullopt while there is none.
    std::function<std::optional<WindowPosition>()> planetPosition = [] { return std::nullopt; };
    std::function<void(WindowPosition)> movePlanet = [](WindowPosition) {};
    // Hides or shows the planet (timed hide, the "unhide" request).
    std::function<void(bool hidden)> setPlanetHidden = [](bool) {};
    // Orientation hiding: makes the planet fully transparent, or (false)
    // brings back a planet it made transparent.
    std::function<void(bool hide)> hidePlanetForOrientation = [](bool) {};

    // Widget -> menu.
    std::function<void()> popUpWidgetMenu = [] {};
    // The same menu opened from the keyboard, at a point of the screen.
    std::function<void(WindowPosition)> popUpWidgetMenuAt = [](WindowPosition) {};
    // Shows the settings in the menu's items (checks, captions).
    std::function<void()> applySettingsToMenu = [] {};

    // Settings (platform) -> preferences window: fields of the settings
    // record were just changed and written (by the wheel, the menu, a hide,
    // Save, ...), so the controls bound to them follow.
    std::function<void()> settingsChanged = [] {};

    // Widget, menu -> preferences window.
    std::function<void()> openPreferences = [] {};
    std::function<bool()> preferencesVisible = [] { return false; };

    // Placement, widget, menu -> the program's lifecycle (app).
    // Unloads everything and runs the start-up again (F5, "Reload Widget").
    std::function<void()> reload = [] {};
    // Saves the position and ends the program ("Close Widget", unhide mode).
    std::function<void()> closeWidget = [] {};
};

// The hooks in force.
Hooks& hooks();

}  // namespace orrelis
