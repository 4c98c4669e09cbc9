/*
 * Looks up the main window's top-level handle through the platform's window search.
 */
#include "ui/main_window_handle.h"

#include "platform/qt/top_windows.h"
#include "ui/main_window.h"

namespace zorvek {

std::uint32_t MainWindowTopHandle() { return platform::TopWindowHandleOf(MainWindowControls().Window()); }

}  // namespace zorvek
