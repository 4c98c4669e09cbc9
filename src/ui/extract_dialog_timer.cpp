#include "core/window_search.h"
#include "platform/qt/top_windows.h"
#include "ui/main_window.h"
#include "ui/progress_timers.h"

namespace zorvek {

namespace {

constexpr char kArchiverDialogTitle[] = "Extracting";
constexpr int kDialogWidth = 320;
constexpr int kDialogHeight = 150;

}  // namespace

// Waits, a millisecond at a time, for the archiver's progress dialog, then
// sizes and retitles it once. A window that only resembles it ends the wait
// too, untouched.
void OnExtractDialogTimer() {
  if (FindWindowByTitle(kArchiverDialogTitle) == 0) return;
  WindowHandle dialog = FindWindowByClassAndTitle(0, 0, platform::kDialogWindowClass, kArchiverDialogTitle);
  MoveWindowPartial(dialog, std::nullopt, std::nullopt, kDialogWidth, kDialogHeight);
  SetWindowTitle(dialog, "正在安装请勿关闭！");
  MainWindowControls().SetPeriod("时钟3", 0);
}

}  // namespace zorvek
