// The download task that the start button submitted, as the main window's
// timers read it from the engine.
#pragma once

#include "core/text.h"
#include "engine/control_file.h"
#include "engine/task_status.h"

namespace zorvek {

// 标签EX10 once the progress reaches 100 percent, until the engine reports
// the task complete.
inline constexpr char kMergingPackageText[] = "正在整合安装包";

// Asks the engine about ProgramState::gid, on this thread (the watchdog's
// one query; the progress tick asks on a thread of its own); a task that
// the engine replaced by another is followed, and its id becomes the
// running one.
TaskStatus QueryRunningDownload();

// The numeric value of a decimal text as the runtime reads one: the leading
// number, 0 when there is none.
double NumericValue(const Text& text);

}  // namespace zorvek
