#pragma once
// Runs a handler on the user-interface thread when the session ends the
// program with SIGTERM, SIGINT or SIGHUP.

#include <functional>

namespace orrelis {

void installTerminationHandler(std::function<void()> handler);

}  // namespace orrelis
