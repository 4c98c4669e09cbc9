/*
 * Maps each StartupView call onto one change of a named main-window control, or onto destroying
 * the loading window. The default background and a downloaded one both become the picture of
 * 窗口EX1.
 */
#include "ui/startup_window_view.h"

#include "ui/default_background.h"
#include "ui/loading_window.h"
#include "ui/main_window.h"

namespace zorvek {

void StartupWindowView::SetCaption(const Text& caption) { MainWindowControls().SetText(kMainWindowName, caption); }

void StartupWindowView::UseDefaultBackground() { MainWindowControls().SetPicture("窗口EX1", DefaultBackgroundPng()); }

void StartupWindowView::SetBackgroundPicture(const Bytes& picture) {
  MainWindowControls().SetPicture("窗口EX1", picture);
}

void StartupWindowView::HideMusicCheckbox() { MainWindowControls().SetVisible("选择框EX4", false); }

void StartupWindowView::ShowPopup() { MainWindowControls().SetVisible("窗口EX2", true); }

void StartupWindowView::SetPopupText(const Text& text) { MainWindowControls().SetText("信息框_内容", text); }

// The loading window is destroyed outright, not merely hidden.
void StartupWindowView::CloseLoadingWindow() { LoadingWindowControls().Destroy(); }

}  // namespace zorvek
