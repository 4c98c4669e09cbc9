// Processing the pending window messages of the calling thread.
//
// Long routines (decoders, the window search) let user-interface events run
// between their steps. The plain layer knows no windows, so the widget layer
// installs the real pump; until then, and on threads other than the
// user-interface thread, processing does nothing.
#pragma once

namespace zorvek::platform {

using MessagePump = void (*)();

// Makes `pump` the routine that ProcessPendingMessages calls (nullptr: none).
void SetMessagePump(MessagePump pump);

// Runs the installed pump, if any.
void ProcessPendingMessages();

}  // namespace zorvek::platform
