#include "app/program_end.h"

#include "engine/engine_process.h"
#include "platform/qt/runtime.h"
#include "platform/qt/top_windows.h"
#include "platform/qt/ui_thread.h"

namespace zorvek {

void CloseDownForExit() {
  platform::RunOnUiThread([] {
    platform::HideTopWindows();
    EndAria2Engine();
  });
}

void EndProgramRun(int code) {
  CloseDownForExit();
  platform::EndProgram(code);
}

void EndProgramDuringStartup(int code) {
  RefuseEngineLaunches();
  CloseDownForExit();
  platform::EndProgramSkippingExitRoutines(code);
}

}  // namespace zorvek
