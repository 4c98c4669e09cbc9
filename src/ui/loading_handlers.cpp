#include <thread>

#include "app/program_end.h"
#include "app/startup_sequence.h"
#include "platform/qt/message_box.h"
#include "ui/loading_window.h"
#include "ui/startup_window_view.h"
#include "ui/window_handlers.h"

namespace zorvek {

void StartupThreadEntry() {
  static StartupWindowView view;
  RunStartup(view);
}

void OnLoadingWindowCreated() { std::thread(StartupThreadEntry).detach(); }

// Start-up has not finished in time: the worker is still running, but the
// program ends, in a way that leaves the worker's state alone.
void OnLoadingWatchdogTimer() {
  LoadingWindowControls().SetPeriod("判断预加载窗口", 0);
  platform::ShowMessageBox("获取云端数据失败，请尝试重新运行", platform::kMessageIconInformation);
  EndProgramDuringStartup(0);
}

}  // namespace zorvek
