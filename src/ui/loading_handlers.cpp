#include <thread>

#include "app/startup_sequence.h"
#include "platform/qt/message_box.h"
#include "platform/qt/runtime.h"
#include "ui/loading_window.h"
#include "ui/startup_window_view.h"
#include "ui/window_handlers.h"

namespace zorvek {

void StartupThreadEntry() {
  static StartupWindowView view;
  RunStartup(view);
}

void OnLoadingWindowCreated() { std::thread(StartupThreadEntry).detach(); }

// Start-up has not finished in time: the worker may still be running, but
// the program ends.
void OnLoadingWatchdogTimer() {
  LoadingWindowControls().SetPeriod("判断预加载窗口", 0);
  platform::ShowMessageBox("获取云端数据失败，请尝试重新运行", platform::kMessageIconInformation);
  platform::EndProgram(0);
}

}  // namespace zorvek
