// The main window: 854 x 480, frameless and skinned, its controls built from
// the main window form, its three timers stopped, four pages of which the
// first is shown, and the popup panel hidden.
#pragma once

#include "platform/qt/window_controls.h"
#include "ui/window_events.h"

class QWidget;

namespace zorvek {

inline constexpr const char* kMainWindowName = "MainWindow";

// Builds a main window as the form describes it, with its timers and the
// default background picture, and places it at 50,50; not shown. The caller
// owns it.
QWidget* CreateMainWindow();

// Loads and shows the main window; its created handler runs before return.
void LoadMainWindow();

// The controls of the window that LoadMainWindow loaded.
platform::WindowControls& MainWindowControls();

// The handlers bound to the main window when it is loaded.
WindowEvents& MainWindowEvents();

}  // namespace zorvek
