// The application runtime: the Qt application object, its event loop and
// the graphics start that the windows and the shadow draw with.
#pragma once

#include <cstdint>

namespace zorvek::platform {

// Creates the application object (once) and makes the program's folder the
// current directory, as the runtime of the original platform does.
void StartRuntime(int& argc, char** argv);

// Starts the graphics layer and returns a non-zero token; 0 when no
// application object exists yet.
std::uintptr_t StartGraphics();

// Runs the event loop until the last window is gone; returns its exit code.
int RunMessageLoop();

// Ends the program at once with `code`.
[[noreturn]] void EndProgram(int code);

}  // namespace zorvek::platform
