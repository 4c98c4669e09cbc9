#include "engine/task_status_in_background.h"

#include <condition_variable>
#include <mutex>
#include <thread>

namespace zorvek {

namespace {

std::mutex mutex;
std::condition_variable queryEnded;
bool queryRunning = false;

}  // namespace

// The thread is let go: whoever must not outlive a query (the program's
// end, a test) waits for it with WaitForTaskStatusQuery, which wakes only
// once the thread touches nothing shared any more.
bool StartTaskStatusQuery(const TaskStatus& status, std::function<void(const TaskStatus&)> done) {
  {
    std::lock_guard lock(mutex);
    if (queryRunning) return false;
    queryRunning = true;
  }
  std::thread([query = status, done = std::move(done)]() mutable {
    QueryAria2TaskStatus(query);
    done(query);
    done = nullptr;
    std::lock_guard lock(mutex);
    queryRunning = false;
    queryEnded.notify_all();
  }).detach();
  return true;
}

void WaitForTaskStatusQuery() {
  std::unique_lock lock(mutex);
  queryEnded.wait(lock, [] { return !queryRunning; });
}

}  // namespace zorvek
