#pragma once

namespace zorvek {

// Starts the graphics layer unless it is already started.
void GdiplusStartupOnce();

// The program's entry: starts the runtime, claims the data folder (another
// copy running on it ends this one at once), registers the exit routine,
// starts graphics once, loads the main window and runs the event loop.
// Returns 0.
int ProgramEntry(int& argc, char** argv);

}  // namespace zorvek
