// The texts that a task's status turns into for the user (pure functions of
// the engine's values).
#pragma once

#include "core/text.h"

namespace zorvek {

// The status word shown for an engine status: "active" is "下载", "paused"
// "暂停", "waiting" "开始中", "complete" "完成", "removed" "无项目"; any other
// text ("error" included) passes unchanged.
Text StatusWordOf(const Text& engineStatus);

// The text of an engine error code 1 to 32; other codes give "未知错误".
Text EngineErrorText(long long errorCode);

// Whole percent of completed in total, 0 when total is 0.
Text PercentText(double completed, double total);

// Remaining time "h:m:s" (no leading zeros) at the given speed; 0 seconds
// when the speed is 0.
Text RemainingTimeText(double total, double completed, double speed);

}  // namespace zorvek
