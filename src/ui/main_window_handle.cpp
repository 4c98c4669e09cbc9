#include "ui/main_window_handle.h"

#include <string>

#include <QRect>
#include <QWidget>

#include "platform/qt/top_windows.h"
#include "ui/main_window.h"

namespace zorvek {

namespace {

bool SameRect(const platform::WindowRect& rect, const QRect& frame) {
  return rect.left == frame.left() && rect.top == frame.top() && rect.right == frame.left() + frame.width() &&
         rect.bottom == frame.top() + frame.height();
}

}  // namespace

// The window layer hands out handles by window; the main window is the top
// window with its caption and its outer rectangle (the shadow around it is
// larger and untitled).
std::uint32_t MainWindowTopHandle() {
  QWidget* window = MainWindowControls().Window();
  if (window == nullptr) return 0;
  const std::string caption = MainWindowControls().Text(kMainWindowName);
  for (const platform::TopWindow& top : platform::ListTopWindows()) {
    if (top.title != caption) continue;
    std::optional<platform::WindowRect> rect = platform::GetTopWindowRect(top.handle);
    if (rect && SameRect(*rect, window->frameGeometry())) return top.handle;
  }
  return 0;
}

}  // namespace zorvek
