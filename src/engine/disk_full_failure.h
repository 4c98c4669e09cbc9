// A task that the engine failed because the download's disk is full.
#pragma once

#include "engine/task_status.h"

namespace zorvek {

// The engine fails a task whose data it cannot write for lack of room with
// its code 9 (measured with aria2 1.36: "Write disk cache flush failure
// index=2"); any failure that names the system's "No space left on device"
// or "Disk quota exceeded" (a quota that is used up) counts as well,
// whatever its code.
bool FailedForFullDisk(const TaskStatus& failed);

// The engine could not write the package for another cause, which its
// report need not name: its code 17, with the same words as above for a
// quota that is used up, or for a disk that turned read-only or failed.
// Whether the disk has room for the rest tells them apart.
bool FailedToWrite(const TaskStatus& failed);

}  // namespace zorvek
