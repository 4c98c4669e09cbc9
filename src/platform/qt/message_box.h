// The runtime's message box. Styles and results keep the runtime's numbers:
// the style adds a button set and an icon, the result is the pressed button's
// Windows id minus 1 (0 for OK, 5 for Yes, 6 for No).
#pragma once

#include <string>
#include <string_view>

#include "platform/qt/service_seam.h"

namespace zorvek::platform {

constexpr int kMessageBoxOk = 0;
constexpr int kMessageBoxYesNo = 4;
constexpr int kMessageIconError = 0x10;
constexpr int kMessageIconQuestion = 0x20;
constexpr int kMessageIconWarning = 0x30;
constexpr int kMessageIconInformation = 0x40;

constexpr int kMessageResultOk = 0;
constexpr int kMessageResultYes = 5;
constexpr int kMessageResultNo = 6;

struct MessageBoxRequest {
  std::string text;     // GBK
  std::string caption;  // GBK, never empty here
  int style = kMessageBoxOk;
};

class MessageBoxService {
 public:
  virtual ~MessageBoxService() = default;
  // Shows the box modally and returns the result described above.
  virtual int Show(const MessageBoxRequest& request) = 0;
};

template <>
MessageBoxService& Seam<MessageBoxService>::Real();

// Shows `text`; an empty caption becomes "信息：". Callable from any thread:
// the box itself is always shown on the UI thread.
int ShowMessageBox(std::string_view text, int style = kMessageBoxOk, std::string_view caption = {});

}  // namespace zorvek::platform
