/*
 * Wraps the platform's list of top windows. FindWindowByTitle first tries the text as a window
 * number, then walks a fresh EnumTopWindows snapshot with a case-sensitive GBK substring search
 * and pumps input events between windows. The class-and-title lookup, the move and the retitle
 * pass through to the platform layer. MoveWindowPartial reads the current rectangle first, so
 * values left out stay as they are.
 */
#include "core/window_search.h"

#include <charconv>

#include "core/message_pump.h"
#include "core/text_search.h"
#include "platform/qt/top_windows.h"

namespace zorvek {

namespace {

// The decimal number the text starts with; 0 when it starts with none.
WindowHandle LeadingNumber(std::string_view text) {
  std::uint64_t value = 0;
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  (void)end;
  // from_chars stops at the first non-digit, so "123abc" gives 123; a failed parse or a value
  // above 32 bits gives 0.
  return error == std::errc() && value <= UINT32_MAX ? static_cast<WindowHandle>(value) : 0;
}

}  // namespace

WindowHandle FindWindowByTitle(std::string_view text) {
  // 0 is never taken as a handle, and a number that names no live window falls through to the
  // title search.
  if (WindowHandle asNumber = LeadingNumber(text); asNumber != 0 && platform::IsTopWindow(asNumber)) {
    return asNumber;
  }
  std::vector<WindowInfo> windows;
  EnumTopWindows(windows);
  for (const WindowInfo& window : windows) {
    // An empty text matches the first window with a nonempty title, since FindForward finds an
    // empty needle at 1 only within a text.
    if (FindForward(window.title, text, 1, false) > 0) return window.hwnd;
    PumpEventsIfInput();
  }
  return 0;
}

std::size_t EnumTopWindows(std::vector<WindowInfo>& list) {
  for (platform::TopWindow& window : platform::ListTopWindows()) {
    // Entries already in list are kept, so the returned count includes them.
    list.push_back({window.handle, window.processId, window.threadId, std::move(window.title),
                    std::move(window.className)});
  }
  return list.size();
}

WindowHandle FindWindowByClassAndTitle(WindowHandle parent, WindowHandle after, std::string_view className,
                                       std::string_view title) {
  return platform::FindTopWindow(parent, after, std::string(className), std::string(title));
}

int MoveWindowPartial(WindowHandle window, std::optional<int> left, std::optional<int> top,
                      std::optional<int> width, std::optional<int> height) {
  std::optional<platform::WindowRect> rect = platform::GetTopWindowRect(window);
  if (!rect) return 0;
  // Width and height come from the rectangle's edges when left out: left 10 and right 110 keep a
  // width of 100.
  return platform::MoveTopWindow(window, left.value_or(rect->left), top.value_or(rect->top),
                                 width.value_or(rect->right - rect->left),
                                 height.value_or(rect->bottom - rect->top))
             ? 1
             : 0;
}

void SetWindowTitle(WindowHandle window, std::string_view text) { platform::SetTopWindowTitle(window, text); }

}  // namespace zorvek
