#include "ui/download_stopped.h"

#include "state/program_state.h"
#include "ui/download_resubmission.h"
#include "ui/main_window.h"
#include "ui/popup_panel.h"

namespace zorvek {

namespace {

// A status query waits up to a minute for the engine's answer, so an empty
// one means an engine that is gone, not one that is busy.
constexpr int kUnansweredTicks = 5;

}  // namespace

bool EngineLostTheDownload(const TaskStatus& status) {
  int& ticks = State().downloadRetry.ticksUnanswered;
  ticks = status.statusText.empty() && ShowsProgressTheEngineLost(status) ? ticks + 1 : 0;
  return ticks >= kUnansweredTicks;
}

void ShowDownloadStopped() {
  platform::WindowControls& controls = MainWindowControls();
  controls.SetText("标签EX10", "下载已停止，请关闭并重新打开下载器继续下载");
  controls.SetText("编辑框EX2",
                   "下载已停止，已下载的部分已保留\r\n提示：请关闭下载器后重新打开，下载将从中断处继续");
  ShowPopupErrorBox(controls);
}

}  // namespace zorvek
