// Letting user-interface events run inside long routines.
#pragma once

namespace zorvek {

// Processes the calling thread's pending window messages, so that other
// handlers (timer expiries included) can run; nothing off the UI thread.
void PumpEventsIfInput();

}  // namespace zorvek
