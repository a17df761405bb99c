/*
 * Builds the help and version texts from fixed strings and the option table, and decides which
 * one, if either, the arguments ask for. usageText lays out each entry of programOptions with its
 * name padded to twelve columns, and informationRequested makes one pass over the arguments before
 * choosing between usageText and versionText.
 */
#include "core/ProgramUsage.h"

#include <algorithm>

namespace orrelis {

const std::vector<ProgramOption>& programOptions() {
    static const std::vector<ProgramOption> options = {
        {"unhide", "bring back the running widget when it is hidden, then end"},
        {"--help", "print this help and end"},
        {"--version", "print the version and end"},
    };
    return options;
}

std::string usageText() {
    std::string text =
        "Usage: orrelis [unhide]\n"
        "       orrelis --help | --version\n"
        "\n"
        "Puts a planet on the X11 desktop: a borderless widget that you resize with\n"
        "Ctrl and the mouse wheel, drag with the left button and right-click for its\n"
        "menu and preferences.\n"
        "\n";
    for (const ProgramOption& option : programOptions()) {
        // Pads each name to twelve columns so the descriptions line up: "--version" has 9
        // characters and gets 3 spaces. Every name must be twelve characters or shorter for the
        // count to stay non-negative.
        text += "  " + option.name + std::string(12 - option.name.size(), ' ') + option.text + "\n";
    }
    return text +
           "\n"
           "Qt's own options (-display, -platform, ...) apply; any other argument is\n"
           "ignored.\n"
           "\n"
           "Settings:\n"
           "  $XDG_CONFIG_HOME/Orrelis/settings.ini, normally\n"
           "  ~/.config/Orrelis/settings.ini\n"
           "\n"
           "Environment:\n"
           "  DISPLAY          the X11 display to run on\n"
           "  QT_QPA_PLATFORM  Qt's platform; when unset the widget runs on X11, on a\n"
           "                   Wayland session through XWayland\n"
           "  XDG_CONFIG_HOME  the folder of Orrelis/settings.ini (default ~/.config)\n";
}

std::string versionText(const std::string& version) { return "orrelis " + version + "\n"; }

std::optional<std::string> informationRequested(const std::vector<std::string>& arguments,
                                                const std::string& version) {
    // Only the first match counts, so "--version --help" prints the version. Comparisons are
    // exact, so "-h" or "--HELP" do not match. An empty list matches nothing and the widget
    // starts.
    const auto asked = std::find_if(arguments.begin(), arguments.end(), [](const std::string& argument) {
        return argument == "--help" || argument == "--version";
    });
    if (asked == arguments.end()) return std::nullopt;
    // Any match other than "--help" can only be "--version", so the version text is built from the
    // caller's string.
    return *asked == "--help" ? usageText() : versionText(version);
}

}  // namespace orrelis
