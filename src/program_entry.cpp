#include "program_entry.h"

#include <cstdlib>

#include "app/program_end.h"
#include "app/single_copy.h"
#include "platform/qt/runtime.h"
#include "state/program_state.h"
#include "ui/main_window.h"
#include "ui/window_handlers.h"

namespace zorvek {

namespace {

void InitGraphicsModule() { GdiplusStartupOnce(); }

}  // namespace

void GdiplusStartupOnce() {
  if (State().gdiplusToken == 0) State().gdiplusToken = platform::StartGraphics();
}

int ProgramEntry(int& argc, char** argv) {
  platform::StartRuntime(argc, argv);
  if (!ClaimDataFolder()) return 0;  // another copy runs on this data folder
  std::atexit(FreeGlobalsAtExit);
  InitGraphicsModule();
  RegisterWindowHandlers();
  LoadMainWindow();
  platform::RunMessageLoop();
  // The window is gone; the wait for the engine happens out of sight.
  CloseDownForExit();
  return 0;
}

}  // namespace zorvek
