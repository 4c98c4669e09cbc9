// Widgets may only be touched on the thread that runs the event loop. Code on
// another thread (the start-up worker) hands its work over and waits for it.
#pragma once

#include <functional>

namespace zorvek::platform {

// True on the thread of the application object (or when there is none yet).
bool IsUiThread();

// Runs `work` on the UI thread and returns when it has run: at once when
// called there, otherwise through the event loop, blocking the caller.
void RunOnUiThread(const std::function<void()>& work);

// Runs `work` on the UI thread once the event loop gets to it, and returns
// at once; called from any thread. Without an application object nothing
// runs.
void PostToUiThread(std::function<void()> work);

// The same for work that yields a value.
template <class Result>
Result ReadOnUiThread(const std::function<Result()>& work) {
  Result result{};
  RunOnUiThread([&] { result = work(); });
  return result;
}

}  // namespace zorvek::platform
