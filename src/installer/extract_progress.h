// The progress callback handed to the archiver: it passes each report on to
// the caller's progress routine as (state, percent) and always lets the
// archiver go on.
#pragma once

#include <cstdint>

namespace zorvek {

// A caller's progress routine; its result is ignored.
using ExtractProgressRoutine = int (*)(int state, int percent);

// Called by the archiver with (owner, message, state, progress record).
// Without a routine in ProgramState::extractProgressRoutine it returns 1 at
// once; state 2 gives (2, 0); otherwise the percent is written * 100 / size
// of the entry, truncated. Always returns 1.
int OnExtractProgress(std::uint32_t owner, std::uint32_t message, std::uint32_t state, void* record);

}  // namespace zorvek
