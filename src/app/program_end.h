// How the program ends, whichever way it ends: the close and launch
// buttons (once the message loop is over), the installation's own end and
// the ends after an error. The windows go at once; then the engine this
// program started is shut down, waited for and reaped (killed when it does
// not go in time), so that a program started right after can start its own.
#pragma once

namespace zorvek {

// Marks the program as ending (no engine is started any more), hides every
// window, then ends the engine. Runs on the UI thread; called on another, it
// hands itself there and waits.
void CloseDownForExit();

// True once the program has begun to end: a step of start-up that fails
// now fails because of the end, not for a fault of its own.
bool ProgramIsEnding();

// Closes down, then ends the process with `code` through the runtime's end,
// whose exit routines run. Returns only while a test has replaced the end.
void EndProgramRun(int code);

// The same while the start-up worker may still run (the loading window's
// time-out): the process ends without the exit routines, which would free
// state under the worker.
void EndProgramDuringStartup(int code);

}  // namespace zorvek
