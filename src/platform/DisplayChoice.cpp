/*
 * Decides, from the chosen platform, the display names and two probes asked only when needed,
 * whether the widget runs or refuses. When it runs, the plan says on which platform and with what
 * note. pluginName reduces the choice to its first plugin, and the message builders give the note
 * for a non-X11 platform and the reason for refusing.
 */
#include "platform/DisplayChoice.h"

namespace orrelis {
namespace {

// The plugin name in a platform choice such as "xcb", "wayland:nogl" or
// the list "wayland;xcb", where the first entry is what Qt tries first.
std::string pluginName(const std::string& choice) {
    // For example, "wayland:nogl;xcb" gives "wayland" and "xcb" gives "xcb".
    const std::string first = choice.substr(0, choice.find(';'));
    return first.substr(0, first.find(':'));
}

// Platforms that show nothing on any screen (tests, continuous
// integration): the desktop features have no meaning there, so no note.
bool isTestPlatform(const std::string& plugin) {
    return plugin == "offscreen" || plugin == "minimal";
}

std::string missingFeaturesNote(const std::string& plugin) {
    return "Orrelis is running on the Qt platform \"" + plugin +
           "\", not on X11: clicks will not pass through its transparent parts, it will not keep "
           "below or above other windows, it cannot place itself at its stored position, and "
           "dragging will not move it. Leave QT_QPA_PLATFORM unset (or set it to xcb) to run it on "
           "X11, through XWayland on a Wayland session.";
}

std::string noX11Reason(const std::string& x11Display) {
    const std::string head =
        "Orrelis needs an X11 display; on a Wayland session it runs through XWayland.\n";
    if (x11Display.empty())
        return head + "DISPLAY is not set: start Orrelis from the desktop "
                      "session, or set DISPLAY to a running X server.";
    return head + "The X11 display \"" + x11Display +
           "\" (DISPLAY) cannot be opened: the X server is not running or does not let this user in.";
}

}  // namespace

std::string qtOption(const std::vector<std::string>& arguments, const std::string& name,
                     const std::string& fallback) {
    std::string value = fallback;
    // The scan starts at 1 to skip the program name. An option counts only when a word follows it,
    // and the last one wins. For example, {"orrelis", "-platform", "xcb", "--platform", "wayland"}
    // gives "wayland".
    for (std::size_t i = 1; i + 1 < arguments.size(); ++i)
        if (arguments[i] == "-" + name || arguments[i] == "--" + name) value = arguments[++i];
    return value;
}

DisplayPlan planDisplay(const DisplayEnvironment& environment, const DisplayProbes& probes) {
    const std::string plugin = pluginName(environment.chosenPlatform);
    DisplayPlan plan;
    // A non-X11 choice is kept without probing anything; a choice such as "xcb:opt" falls through
    // to the X11 checks.
    if (!environment.chosenPlatform.empty() && plugin != kX11Platform) {
        if (!isTestPlatform(plugin)) plan.message = missingFeaturesNote(plugin);
        return plan;
    }
    // The X11 probe is asked only when a display name exists. Qt is asked for xcb only when
    // nothing was chosen, so a user's own xcb choice stands.
    if (!environment.x11Display.empty() && probes.x11Opens()) {
        if (environment.chosenPlatform.empty()) plan.platform = kX11Platform;
        return plan;
    }
    plan.refuse = true;
    plan.message = noX11Reason(environment.x11Display);
    // The Wayland probe is asked only when refusing, to find a platform that can show the reason
    // in a box.
    if (!environment.waylandDisplay.empty() && probes.waylandUsable()) plan.boxPlatform = kWaylandPlatform;
    return plan;
}

}  // namespace orrelis
