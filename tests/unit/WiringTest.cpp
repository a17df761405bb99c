// The start-up wiring: every hook a lower folder calls reaches the function
// of the higher folder that it stands for. (The error trap's message box is
// tested in ErrorTrapTest.)

#include "app/Wiring.h"
#include "app/modMain.h"
#include "core/Hooks.h"
#include "menu/menuForm.h"
#include "prefs/planetPrefs.h"
#include "widget/cfMain.h"

#include <gtest/gtest.h>

#include <functional>

namespace orrelis {
namespace {

// Reads the plain function pointer held by a std::function and returns it as an untyped address. A
// hook holding a lambda, a functor, a pointer of another signature, or nothing gives null, so such
// a case fails the comparison instead of passing.
template <class R, class... A>
const void* targetOf(const std::function<R(A...)>& hook) {
    const auto* pointer = hook.template target<R (*)(A...)>();
    return pointer ? reinterpret_cast<const void*>(*pointer) : nullptr;
}

struct WiringCase {
    const char* hook;
    std::function<const void*()> connected;
    const void* expected;
};

void PrintTo(const WiringCase& c, std::ostream* os) { *os << c.hook; }

// The macro turns the hook name into the case label. It reads hooks() inside a lambda, so the hook
// is looked up after SetUp has called connectHooks, not when the parameter list is built.
#define WIRING_CASE(hook, function) \
    WiringCase { #hook, [] { return targetOf(hooks().hook); }, reinterpret_cast<const void*>(&function) }

class Wiring : public ::testing::TestWithParam<WiringCase> {
protected:
    // Each case wires the hooks itself, so no case relies on another having run first.
    void SetUp() override { connectHooks(); }
};

TEST_P(Wiring, HookReachesItsFunction) {
    const WiringCase& c = GetParam();
    EXPECT_EQ(c.connected(), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Hooks, Wiring,
    ::testing::Values(WIRING_CASE(planetPosition, planetPosition), WIRING_CASE(movePlanet, movePlanet),
                      WIRING_CASE(setPlanetHidden, setPlanetHidden),
                      WIRING_CASE(makePlanetInvisible, makePlanetInvisible),
                      WIRING_CASE(popUpWidgetMenu, popUpWidgetMenu),
                      WIRING_CASE(applySettingsToMenu, applySettingsToMenu),
                      WIRING_CASE(openPreferences, makeProgramPreferencesAvailable),
                      WIRING_CASE(preferencesVisible, preferencesVisible), WIRING_CASE(reload, reloadWidget),
                      WIRING_CASE(closeWidget, Form_Unload)),
    [](const auto& info) { return std::string(info.param.hook); });

}  // namespace
}  // namespace orrelis
