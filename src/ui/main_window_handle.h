// The main window's handle among the process's top-level windows, as the
// window search knows it (the archiver is given it as its owner).
#pragma once

#include <cstdint>

namespace zorvek {

// 0 when no main window is attached; UI thread only.
std::uint32_t MainWindowTopHandle();

}  // namespace zorvek
