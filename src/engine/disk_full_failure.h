// A task that the engine failed because the download's disk is full.
#pragma once

#include "engine/task_status.h"

namespace zorvek {

// The engine fails a task whose data it cannot write for lack of room with
// its code 9 (measured with aria2 1.36: "Write disk cache flush failure
// index=2"); any failure that names the system's "No space left on device"
// counts as well, whatever its code.
bool FailedForFullDisk(const TaskStatus& failed);

}  // namespace zorvek
