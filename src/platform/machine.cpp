#include "platform/machine.h"

#include <sys/utsname.h>

#include <string_view>

namespace zorvek::platform {

// The 64-bit architecture names that uname reports all carry "64"
// (x86_64, aarch64, ppc64le, riscv64, ...), except s390x.
bool IsMachine64Bit() {
  utsname name {};
  if (uname(&name) != 0) return sizeof(void*) == 8;
  std::string_view machine = name.machine;
  return machine.find("64") != std::string_view::npos || machine == "s390x";
}

}  // namespace zorvek::platform
