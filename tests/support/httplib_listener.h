// An httplib server that listens on a thread of its own, and its stop.
#pragma once

#include <httplib.h>

#include <atomic>
#include <thread>

namespace zorvek::test {

// Listens with `server`, already bound, on a new thread; `ended` turns true
// once that thread has left its listening.
std::thread ListenOnThread(httplib::Server& server, std::atomic<bool>& ended);

// Stops a server that ListenOnThread runs and joins its thread.
void StopListening(httplib::Server& server, std::thread& thread, const std::atomic<bool>& ended);

}  // namespace zorvek::test
