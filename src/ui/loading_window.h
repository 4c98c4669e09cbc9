// The small loading window shown modally while the start-up worker runs:
// 160 x 34, no caption, an animated picture beside "正在加载中", and the
// timer 判断预加载窗口 running with 36000 ms from the start.
#pragma once

#include "platform/qt/window_controls.h"
#include "ui/window_events.h"

class QDialog;

namespace zorvek {

inline constexpr const char* kLoadingWindowName = "LoadingWindow";

// Builds the loading window with its timer started; not shown. The caller owns it.
QDialog* CreateLoadingWindow();

// Shows the loading window modally and returns when it is destroyed (the
// start-up worker does that through LoadingWindowControls().Destroy()).
// Its created handlers run inside the modal loop.
void LoadLoadingWindowModal();

platform::WindowControls& LoadingWindowControls();
WindowEvents& LoadingWindowEvents();

}  // namespace zorvek
