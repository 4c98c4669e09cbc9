// Process-wide switches and facts that the program asks the system about.
#pragma once

#include <cstdint>

namespace zorvek {

// 1 on a 64-bit machine, else 0; it chooses the engine build.
int IsWindows64();

// There is no data-execution-prevention switch to turn: the process keeps
// non-executable memory. Always 0, nothing changed.
int DisableProcessDep(std::uint32_t flags = 0);

// Script engines here need no per-thread start or stop; kept so that the
// routines around them read as they should.
inline void ComInit() {}
inline void ComUninit() {}

}  // namespace zorvek
