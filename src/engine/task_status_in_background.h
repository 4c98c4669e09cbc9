// The status query on a thread of its own, for the progress tick. The
// engine answers no request while it saves its control file, which it does
// every second (see the engine's command line): it first writes out its
// disk cache and flushes the package to the disk, tens of milliseconds on
// a quiet disk and more on a busy one. The window must not wait for that.
#pragma once

#include <functional>

#include "engine/task_status.h"

namespace zorvek {

// Fills a copy of `status` with QueryAria2TaskStatus on a thread of its own
// and hands it to `done` on that thread. False, and nothing started, while
// an earlier query is still under way.
bool StartTaskStatusQuery(const TaskStatus& status, std::function<void(const TaskStatus&)> done);

// Returns once no query is under way (its `done` has returned).
void WaitForTaskStatusQuery();

}  // namespace zorvek
