#pragma once
// The start-up wiring: connects the hooks through which the lower folders
// reach the higher ones (core/Hooks.h). The program does it once before the
// start-up; tests and benchmarks that start the widget do the same.

namespace orrelis {

void connectHooks();

}  // namespace orrelis
