// Facts about the machine the program runs on.
#pragma once

namespace zorvek::platform {

// True when the machine's architecture is a 64-bit one (uname).
bool IsMachine64Bit();

}  // namespace zorvek::platform
