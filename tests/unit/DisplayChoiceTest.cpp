/*
 * Checks planDisplay, which takes the chosen platform, DISPLAY and WAYLAND_DISPLAY plus two probe
 * callbacks, and returns whether to refuse, which platform to force, the message, and the platform
 * for the refusal message box. The probes are counted, so a test also fails when the X server or
 * compositor is asked without need. It also checks qtOption, which reads a Qt -platform or
 * -display argument before falling back to the environment, and QtArguments, which builds a stable
 * argv. Last, it checks that the X11 shape and hint calls do nothing without an X connection.
 */
#include "platform/DisplayChoice.h"
#include "platform/DisplayStart.h"
#include "platform/X11Shape.h"
#include "platform/X11WindowHints.h"

#include <QGuiApplication>
#include <QRegion>
#include <QWidget>

#include <gtest/gtest.h>

#include <cstring>

namespace orrelis {
namespace {

// The fixed start of every refusal message; refusals are matched by this prefix.
constexpr const char* kNoX11Head = "Orrelis needs an X11 display; on a Wayland session it runs through XWayland.";

// Which kind of message the plan must carry: none, a note about features that will not work, or a
// refusal.
enum class Said { Nothing, Note, Refusal };

struct DisplayCase {
    const char* name;
    // The environment.
    const char* chosen;
    const char* display;
    const char* wayland;
    // What the probes answer.
    bool x11Opens;
    // The answer of the Wayland probe, asked only for the refusal box.
    bool waylandUsable;
    // What must come of it.
    bool refuse;
    // The platform the plan forces; empty leaves Qt's own choice in place.
    const char* platform;
    Said said;
    const char* saidAlso;  // a text the message holds besides its fixed part
    // The platform for the refusal message box: "wayland" only when refusing while the compositor
    // probe answers true.
    const char* boxPlatform;
    bool asksX11;
};

void PrintTo(const DisplayCase& c, std::ostream* os) {
    *os << c.name << " (platform \"" << c.chosen << "\", DISPLAY \"" << c.display << "\", WAYLAND_DISPLAY \""
        << c.wayland << "\", X11 " << (c.x11Opens ? "opens" : "fails") << ")";
}

class PlanDisplay : public ::testing::TestWithParam<DisplayCase> {};

TEST_P(PlanDisplay, ChoosesThePlatform) {
    const DisplayCase& c = GetParam();
    // Counts each probe call, to prove that the probes run only when needed.
    int x11Asked = 0, waylandAsked = 0;
    const DisplayProbes probes{[&] { ++x11Asked; return c.x11Opens; },
                               [&] { ++waylandAsked; return c.waylandUsable; }};
    const DisplayPlan plan = planDisplay({c.chosen, c.display, c.wayland}, probes);

    EXPECT_EQ(plan.refuse, c.refuse);
    EXPECT_EQ(plan.platform, c.platform);
    EXPECT_EQ(plan.boxPlatform, c.boxPlatform);
    // DISPLAY being empty refuses without asking the server; a chosen non-X platform never asks
    // it.
    EXPECT_EQ(x11Asked, c.asksX11 ? 1 : 0) << "the X server is asked only when the choice needs it";
    // The Wayland compositor matters only for the message box of a refusal.
    EXPECT_EQ(waylandAsked, c.refuse && std::strlen(c.wayland) > 0 ? 1 : 0);
    switch (c.said) {
    case Said::Nothing:
        EXPECT_EQ(plan.message, "");
        break;
    case Said::Note:
        EXPECT_NE(plan.message.find("not on X11"), std::string::npos) << plan.message;
        break;
    case Said::Refusal:
        // rfind with position 0 only matches at the start, so this is a starts-with test.
        EXPECT_EQ(plan.message.rfind(kNoX11Head, 0), 0u) << plan.message;
        break;
    }
    // find("") returns 0, so a case with an empty saidAlso always passes this check.
    EXPECT_NE(plan.message.find(c.saidAlso), std::string::npos) << plan.message;
}

// Only the unset case forces "xcb"; when xcb is chosen the plan leaves it alone, and a list
// starting with wayland counts as a wayland choice.
INSTANTIATE_TEST_SUITE_P(
    DisplayChoice, PlanDisplay,
    ::testing::Values(
        // Nothing chosen: X11 whenever its display opens, a Wayland session or not.
        DisplayCase{"UnsetOnX11Session", "", ":0", "", true, false, false, "xcb", Said::Nothing, "", "", true},
        DisplayCase{"UnsetOnWaylandSessionWithXWayland", "", ":0", "wayland-0", true, true, false, "xcb",
                    Said::Nothing, "", "", true},
        DisplayCase{"UnsetWithoutDisplayOnWayland", "", "", "wayland-0", false, true, true, "", Said::Refusal,
                    "DISPLAY is not set", "wayland", false},
        DisplayCase{"UnsetWithoutDisplayCompositorGone", "", "", "wayland-0", false, false, true, "",
                    Said::Refusal, "DISPLAY is not set", "", false},
        DisplayCase{"UnsetWithoutAnyDisplay", "", "", "", false, false, true, "", Said::Refusal,
                    "DISPLAY is not set", "", false},
        DisplayCase{"UnsetDisplayUnreachableOnWayland", "", ":9", "wayland-0", false, true, true, "",
                    Said::Refusal, "\":9\" (DISPLAY) cannot be opened", "wayland", true},
        DisplayCase{"UnsetDisplayUnreachable", "", ":9", "", false, false, true, "", Said::Refusal,
                    "\":9\" (DISPLAY) cannot be opened", "", true},
        // X11 chosen: the choice stands, and it still needs the display.
        DisplayCase{"XcbChosen", "xcb", ":0", "wayland-0", true, true, false, "", Said::Nothing, "", "", true},
        DisplayCase{"XcbWithArgumentsChosen", "xcb:nograb", ":0", "", true, false, false, "", Said::Nothing, "",
                    "", true},
        DisplayCase{"XcbChosenWithoutDisplay", "xcb", "", "wayland-0", false, true, true, "", Said::Refusal,
                    "DISPLAY is not set", "wayland", false},
        DisplayCase{"XcbChosenDisplayUnreachable", "xcb", ":9", "", false, false, true, "", Said::Refusal,
                    "\":9\"", "", true},
        // Another platform chosen: it stands, with a note of what will not work.
        DisplayCase{"WaylandChosen", "wayland", ":0", "wayland-0", true, true, false, "", Said::Note,
                    "\"wayland\"", "", false},
        DisplayCase{"WaylandChosenWithoutDisplay", "wayland", "", "wayland-0", false, true, false, "", Said::Note,
                    "\"wayland\"", "", false},
        DisplayCase{"WaylandEglChosen", "wayland-egl", ":0", "wayland-0", true, true, false, "", Said::Note,
                    "\"wayland-egl\"", "", false},
        DisplayCase{"ListStartingWithWayland", "wayland;xcb", ":0", "wayland-0", true, true, false, "", Said::Note,
                    "\"wayland\"", "", false},
        DisplayCase{"EglfsChosen", "eglfs", "", "", false, false, false, "", Said::Note, "\"eglfs\"", "", false},
        // Test platforms show nothing anywhere: no note.
        DisplayCase{"OffscreenChosen", "offscreen", ":0", "", true, false, false, "", Said::Nothing, "", "", false},
        DisplayCase{"OffscreenWithoutDisplay", "offscreen", "", "wayland-0", false, true, false, "",
                    Said::Nothing, "", "", false},
        DisplayCase{"MinimalChosen", "minimal", "", "", false, false, false, "", Said::Nothing, "", "", false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(DisplayChoice, NoteNamesEveryFeatureThatWillNotWork) {
    // Both probes answer true, so the note is the only thing that the wayland choice changes.
    const DisplayPlan plan = planDisplay({"wayland", ":0", "wayland-0"}, {[] { return true; }, [] { return true; }});
    for (const char* feature : {"clicks will not pass through", "below or above other windows",
                                "stored position", "dragging will not move it", "QT_QPA_PLATFORM"})
        EXPECT_NE(plan.message.find(feature), std::string::npos) << feature << " in: " << plan.message;
}

struct OptionCase {
    const char* name;
    std::vector<std::string> arguments;
    const char* option;
    // The environment value used when no argument names the option.
    const char* fallback;
    // The value qtOption must return.
    const char* value;
};

void PrintTo(const OptionCase& c, std::ostream* os) { *os << c.name << " (-" << c.option << " -> \"" << c.value << "\")"; }

class QtOption : public ::testing::TestWithParam<OptionCase> {};

TEST_P(QtOption, ArgumentBeforeEnvironment) {
    const OptionCase& c = GetParam();
    EXPECT_EQ(qtOption(c.arguments, c.option, c.fallback), c.value);
}

// The first element is the program name and is skipped; an option needs a word after it; and with
// nothing after -display, the fallback stays.
INSTANTIATE_TEST_SUITE_P(
    DisplayChoice, QtOption,
    ::testing::Values(
        OptionCase{"NothingChosen", {"orrelis"}, "platform", "", ""},
        OptionCase{"Environment", {"orrelis"}, "platform", "wayland", "wayland"},
        OptionCase{"ArgumentWinsOverEnvironment", {"orrelis", "-platform", "xcb"}, "platform", "wayland", "xcb"},
        OptionCase{"DoubleDashArgument", {"orrelis", "--platform", "offscreen"}, "platform", "", "offscreen"},
        OptionCase{"AfterTheProgramsOwnArgument", {"orrelis", "unhide", "-platform", "wayland"}, "platform", "",
                   "wayland"},
        OptionCase{"LastArgumentWins", {"orrelis", "-platform", "a", "-platform", "b"}, "platform", "", "b"},
        OptionCase{"ArgumentWithoutValueIgnored", {"orrelis", "-platform"}, "platform", "xcb", "xcb"},
        OptionCase{"ProgramNameIsNotAnOption", {"-platform", "wayland"}, "platform", "", ""},
        OptionCase{"PlainWordIsNotAnOption", {"orrelis", "platform", "wayland"}, "platform", "", ""},
        OptionCase{"DisplayArgument", {"orrelis", "-display", ":1"}, "display", ":0", ":1"},
        OptionCase{"DisplayFromEnvironment", {"orrelis", "-platform", "xcb"}, "display", ":0", ":0"},
        OptionCase{"OtherOptionsValueIsNotTaken", {"orrelis", "-platform", "-display"}, "display", ":0", ":0"}),
    [](const auto& info) { return std::string(info.param.name); });

// Moving must keep the strings and the pointer array valid, and the array ends with a null entry
// after count() elements, as argv does.
TEST(DisplayChoice, QtArgumentsAreAStableNullTerminatedVector) {
    QtArguments arguments({"orrelis", "unhide", "-platform", "xcb"});
    QtArguments moved(std::move(arguments));
    ASSERT_EQ(moved.count(), 4);
    char** values = moved.values();
    EXPECT_STREQ(values[0], "orrelis");
    EXPECT_STREQ(values[1], "unhide");
    EXPECT_STREQ(values[3], "xcb");
    EXPECT_EQ(values[4], nullptr);
}

// The tests run offscreen: there is no X connection, as on Wayland, and the
// X11 window services must do nothing rather than crash.
TEST(X11Services, DoNothingWithoutAnX11Connection) {
    // The tests run offscreen, with no X connection, as on Wayland; each call, including those
    // with a null window, must return without crashing and leave the window as it was.
    ASSERT_NE(QGuiApplication::platformName(), "xcb");
    QWidget window;
    window.resize(50, 50);
    window.show();
    applyX11Shape(&window, QRegion(0, 0, 10, 10));
    applyX11WindowHints(&window, {true, false, true});
    applyX11Shape(nullptr, QRegion());
    applyX11WindowHints(nullptr, {});
    EXPECT_TRUE(window.isVisible());
    EXPECT_EQ(window.size(), QSize(50, 50));
}

}  // namespace
}  // namespace orrelis
