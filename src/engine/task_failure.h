// Why the engine failed a task: a share or network that is gone for a while,
// or a failure that no new try mends.
#pragma once

#include "engine/task_status.h"

namespace zorvek {

enum class TaskFailure {
  kShareGone,  // refused, reset or closed connections, time-outs, 5xx answers,
               // 429, name resolution, network problems: tried again later
  kFinal,      // 4xx answers, untrusted certificates, disk and file errors
};

// The engine fails with code 1 for causes of both kinds, so its own message
// decides there; an unknown message counts as final, so that nothing is
// submitted again and again on a guess.
TaskFailure ClassifyTaskFailure(long long errorCode, const Text& errorMessage);
inline TaskFailure ClassifyTaskFailure(const TaskStatus& failed) {
  return ClassifyTaskFailure(failed.errorCode, failed.errorMessage);
}

}  // namespace zorvek
