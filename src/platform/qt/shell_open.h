// The shell's "open" of a file, folder or URL: handed to xdg-open with an
// argv array, never through a shell. A missing opener is a quiet failure.
#pragma once

#include <string>
#include <string_view>

#include "platform/qt/service_seam.h"

namespace zorvek::platform {

class ShellOpenService {
 public:
  virtual ~ShellOpenService() = default;
  // Returns true when the opener was started.
  virtual bool Open(std::string_view target) = 0;
};

template <>
ShellOpenService& Seam<ShellOpenService>::Real();

// `target` is GBK.
bool ShellOpen(std::string_view target);

}  // namespace zorvek::platform
