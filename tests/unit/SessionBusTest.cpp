// Whether asking for the session D-Bus would make libdbus launch a bus.

#include "platform/SessionBus.h"

#include <gtest/gtest.h>

namespace orrelis {
namespace {

// An empty address stands for an unset bus address; the runtimeSocket flag is the second argument
// of sessionBusWouldAutolaunch.
struct BusCase {
    const char* name;
    const char* address;
    bool runtimeSocket;
    bool launches;
};

class SessionBusChoice : public ::testing::TestWithParam<BusCase> {};

// Either a set address or the runtime socket alone is enough to stop the launch; only a row with
// neither expects one.
TEST_P(SessionBusChoice, LaunchesOnlyWithoutAddressOrRuntimeSocket) {
    const BusCase& c = GetParam();
    EXPECT_EQ(sessionBusWouldAutolaunch(c.address, c.runtimeSocket), c.launches);
}

INSTANTIATE_TEST_SUITE_P(
    Environments, SessionBusChoice,
    ::testing::Values(BusCase{"NoAddressNoSocket", "", false, true},
                      BusCase{"AddressSet", "unix:path=/run/user/1000/bus", false, false},
                      BusCase{"RuntimeSocketOnly", "", true, false},
                      BusCase{"AddressAndSocket", "unix:path=/tmp/bus", true, false}),
    [](const ::testing::TestParamInfo<BusCase>& info) { return info.param.name; });

}  // namespace
}  // namespace orrelis
