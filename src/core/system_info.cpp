/*
 * Maps the platform's 64-bit check to 1 or 0; the data-execution switch ignores its flags.
 */
#include "core/system_info.h"

#include "platform/machine.h"

namespace zorvek {

int IsWindows64() { return platform::IsMachine64Bit() ? 1 : 0; }

int DisableProcessDep(std::uint32_t) { return 0; }

}  // namespace zorvek
