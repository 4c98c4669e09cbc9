// The process's own top-level windows, addressed by handle: enumeration,
// search by class and title, placement and title. Plain declarations; the
// widget layer implements them. All calls belong on the user-interface
// thread; elsewhere, or without an application object, there are no windows.
//
// A window's handle is a number the layer gives it the first time it sees
// it; it stays the window's for its life. A window's class name is the text
// of its kWindowClassProperty property, or its Qt class name when it has
// none (the archiver's progress dialog sets the standard dialog class).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class QWidget;

namespace zorvek::platform {

using WindowHandle = std::uint32_t;

inline constexpr char kWindowClassProperty[] = "windowClass";
inline constexpr char kDialogWindowClass[] = "#32770";

struct TopWindow {
  WindowHandle handle = 0;
  std::uint32_t processId = 0;
  std::uint32_t threadId = 0;
  std::string title;      // GBK, "" when the window has none
  std::string className;  // at most 49 bytes
};

struct WindowRect {
  int left = 0;
  int top = 0;
  int right = 0;
  int bottom = 0;
};

// Every top-level window, in a stable order (the order handles were given).
std::vector<TopWindow> ListTopWindows();

// The handle of the top-level window that holds `widget`; 0 for none.
WindowHandle TopWindowHandleOf(QWidget* widget);

// True when `handle` names a live top-level window.
bool IsTopWindow(WindowHandle handle);

// The first window after `after` (0: from the start) whose class and title
// equal the given ones, ASCII case aside; an absent class or title matches
// any. Only the desktop (parent 0) has windows here; 0 when none matches.
WindowHandle FindTopWindow(WindowHandle parent, WindowHandle after, const std::optional<std::string>& className,
                           const std::optional<std::string>& title);

// The window's outer rectangle, frame included.
std::optional<WindowRect> GetTopWindowRect(WindowHandle handle);

// Places the window's outer rectangle; false when there is no such window.
bool MoveTopWindow(WindowHandle handle, int left, int top, int width, int height);

// Sets the title from a GBK text; false when there is no such window.
bool SetTopWindowTitle(WindowHandle handle, std::string_view title);

// Hides every top-level window at once (the program is ending).
void HideTopWindows();

// Makes ProcessPendingMessages (platform/message_pump.h) process the Qt
// events of the user-interface thread. The runtime installs it at its start.
void InstallWindowMessagePump();

}  // namespace zorvek::platform
