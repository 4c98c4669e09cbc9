// The application runtime: the Qt application object, its event loop and
// the graphics start that the windows and the shadow draw with.
#pragma once

#include <cstdint>

#include "platform/qt/service_seam.h"

namespace zorvek::platform {

// Creates the application object (once), gives Qt's own dialogs their
// Chinese texts and makes the program's folder the current directory, so
// that relative names are taken from beside the program.
void StartRuntime(int& argc, char** argv);

// Starts the graphics layer and returns a non-zero token; 0 when no
// application object exists yet.
std::uintptr_t StartGraphics();

// Runs the event loop until the last window is gone (at once when none is
// open); returns its exit code.
int RunMessageLoop();

class ProgramEndService {
 public:
  virtual ~ProgramEndService() = default;
  virtual void End(int code) = 0;
  // Ends without the exit routines (atexit, static destructors), for an end
  // while another thread still uses what they would free.
  virtual void EndSkippingExitRoutines(int code) { End(code); }
};

// The real one ends the process; called off the UI thread, it hands the end
// to that thread, so that nothing is torn down under the windows' feet.
template <>
ProgramEndService& Seam<ProgramEndService>::Real();

// Ends the program at once with `code`. It returns only while a test has
// replaced the service, so callers return right after it.
void EndProgram(int code);

// The same without the exit routines; unflushed output is written first.
void EndProgramSkippingExitRoutines(int code);

}  // namespace zorvek::platform
