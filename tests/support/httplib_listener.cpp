#include "support/httplib_listener.h"

#include <chrono>

namespace zorvek::test {

std::thread ListenOnThread(httplib::Server& server, std::atomic<bool>& ended) {
  ended = false;
  return std::thread([&server, &ended] {
    server.listen_after_bind();
    ended = true;
  });
}

void StopListening(httplib::Server& server, std::thread& thread, const std::atomic<bool>& ended) {
  // A stop before the server runs is lost, and the join would wait for
  // ever: its thread may start late on a busy machine, or fail to listen.
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (!server.is_running() && !ended && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  server.stop();
  thread.join();
}

}  // namespace zorvek::test
