#pragma once
// Which Qt platform the widget starts on, decided before the application
// object exists. Everything that makes it a desktop widget (click-through
// shape, window levels, placing itself, dragging) is X11 work, so with no
// platform chosen it runs on X11: on a Wayland session that is XWayland.
// A platform the user chose (Qt's -platform argument or QT_QPA_PLATFORM) is
// kept; when it is not X11 the user is told once what will not work. With
// no X11 display to run on the widget refuses to start.

#include <functional>
#include <string>
#include <vector>

namespace orrelis {

struct DisplayEnvironment {
    std::string chosenPlatform;  // -platform argument, else QT_QPA_PLATFORM; empty: none chosen
    std::string x11Display;      // -display argument, else DISPLAY
    std::string waylandDisplay;  // WAYLAND_DISPLAY
};

// Questions about the running system, asked only when the decision needs
// their answer (opening a display costs a connection).
struct DisplayProbes {
    std::function<bool()> x11Opens;        // a connection to the X server on DISPLAY opens
    std::function<bool()> waylandUsable;   // a compositor answers on WAYLAND_DISPLAY and Qt's
                                           // Wayland plugin is installed
};

struct DisplayPlan {
    bool refuse = false;       // end at once: there is no X11 display
    std::string platform;      // run: the platform to ask Qt for; empty: the user's choice stands
    std::string message;       // run: a note for stderr (may be empty); refuse: why
    std::string boxPlatform;   // refuse: a platform that can show `message` in a box; empty: none
};

inline constexpr const char* kX11Platform = "xcb";
inline constexpr const char* kWaylandPlatform = "wayland";

// The value of Qt's command-line option `name` ("platform", "display") as
// Qt reads it: the word after the last -name or --name that has one, else
// `fallback` (the environment variable the option overrides).
std::string qtOption(const std::vector<std::string>& arguments, const std::string& name,
                     const std::string& fallback);

DisplayPlan planDisplay(const DisplayEnvironment& environment, const DisplayProbes& probes);

}  // namespace orrelis
