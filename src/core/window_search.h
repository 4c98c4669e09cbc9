// Finding the program's own top-level windows by title or class, and
// resizing and retitling them (the archiver's progress dialog is one).
// Linking these needs the widget half of the platform layer.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "core/text.h"

namespace zorvek {

using WindowHandle = std::uint32_t;

struct WindowInfo {
  WindowHandle hwnd = 0;
  std::uint32_t processId = 0;
  std::uint32_t threadId = 0;
  Text title;
  Text className;
};

// A number the text starts with that names a live window gives that window;
// otherwise the first window whose title holds the text (case matters), 0
// when none does. Pending window messages run between the windows tried.
WindowHandle FindWindowByTitle(std::string_view text);

// Appends a record for every top-level window; returns the list's size.
std::size_t EnumTopWindows(std::vector<WindowInfo>& list);

// The first top-level window after `after` with that class and title
// (ASCII case aside); 0 when none.
WindowHandle FindWindowByClassAndTitle(WindowHandle parent, WindowHandle after, std::string_view className,
                                       std::string_view title);

// Moves and sizes the window; a value left out keeps the window's own.
// Nonzero on success.
int MoveWindowPartial(WindowHandle window, std::optional<int> left = std::nullopt,
                      std::optional<int> top = std::nullopt, std::optional<int> width = std::nullopt,
                      std::optional<int> height = std::nullopt);

void SetWindowTitle(WindowHandle window, std::string_view text);

}  // namespace zorvek
