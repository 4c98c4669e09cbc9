#include "app/program_end.h"

#include "app/single_copy.h"
#include "engine/engine_process.h"
#include "platform/qt/runtime.h"
#include "platform/qt/top_windows.h"
#include "platform/qt/ui_thread.h"

namespace zorvek {

void CloseDownForExit() {
  // From here on no engine is started any more, and a copy of the program
  // started meanwhile waits for this one to go.
  RefuseEngineLaunches();
  MarkDataFolderEnding();
  platform::RunOnUiThread([] {
    platform::HideTopWindows();
    EndAria2Engine();
  });
}

void EndProgramRun(int code) {
  CloseDownForExit();
  platform::EndProgram(code);
}

bool ProgramIsEnding() { return EngineLaunchesRefused(); }

void EndProgramDuringStartup(int code) {
  CloseDownForExit();
  platform::EndProgramSkippingExitRoutines(code);
}

}  // namespace zorvek
