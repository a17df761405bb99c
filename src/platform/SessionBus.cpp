#include "platform/SessionBus.h"

#include <QAccessible>

#include <cstdlib>
#include <sys/stat.h>

namespace orrelis {

bool sessionBusWouldAutolaunch(const std::string& busAddress, bool runtimeBusSocket) {
    return busAddress.empty() && !runtimeBusSocket;
}

namespace {

std::string environment(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}

// libdbus's own fallback: "$XDG_RUNTIME_DIR/bus" when it is a socket.
bool runtimeBusSocket() {
    const std::string folder = environment("XDG_RUNTIME_DIR");
    struct stat info {};
    return !folder.empty() && ::stat((folder + "/bus").c_str(), &info) == 0 && S_ISSOCK(info.st_mode);
}

}  // namespace

void startAccessibilityWithoutAutolaunch() {
    constexpr const char* kAddress = "DBUS_SESSION_BUS_ADDRESS";
    if (!sessionBusWouldAutolaunch(environment(kAddress), runtimeBusSocket())) return;
    // An address of a kind libdbus does not know fails at once; the bridge,
    // made by this first question, keeps its failed connection.
    ::setenv(kAddress, "disabled:", 1);
    QAccessible::isActive();
    ::unsetenv(kAddress);
}

}  // namespace orrelis
