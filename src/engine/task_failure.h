// Why the engine failed a task: a share or network that is gone for a while,
// or a failure that no new try mends.
#pragma once

#include "engine/task_status.h"

namespace zorvek {

enum class TaskFailure {
  kShareGone,  // refused, reset or closed connections, time-outs, name
               // resolution, network problems; a first answer of 5xx, 408
               // or 429; any task whose connections all gave up after the
               // first answer, whatever it was: tried again later
  kFinal,      // a first answer of another 4xx, an untrusted certificate, a
               // redirect loop, a share that no longer resumes; disk and
               // file errors, however worded
};

// The engine fails with code 1 for causes of both kinds, and with code 22
// for every unsuccessful answer, so its own message decides there: the
// status of a first answer, or the words that every connection gave up,
// which it uses after the first answer whatever the share said. An unknown
// message counts as final, so that nothing is submitted again and again on
// a guess.
TaskFailure ClassifyTaskFailure(long long errorCode, const Text& errorMessage);
inline TaskFailure ClassifyTaskFailure(const TaskStatus& failed) {
  return ClassifyTaskFailure(failed.errorCode, failed.errorMessage);
}

}  // namespace zorvek
