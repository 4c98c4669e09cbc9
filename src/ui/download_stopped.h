// A download that ended for good in the middle: nothing that this run can
// try mends it (the share refuses the file or no longer resumes it, the
// disk no longer takes writes, the engine is gone). Left silent, the
// standing figures read as a download that still waits; so the window says
// that it stopped and that the next start of the program goes on from what
// is on disk. The figures and the partial package stay, and no page is
// opened.
#pragma once

#include "engine/task_status.h"

namespace zorvek {

// For every progress tick: true once the engine has said nothing of the
// task for a few ticks in a row while the window keeps what had arrived.
// The engine is gone (or no longer knows the task), and nothing in this run
// starts it again.
bool EngineLostTheDownload(const TaskStatus& status);

// Says so in the status line and in the popup's error box.
void ShowDownloadStopped();

}  // namespace zorvek
