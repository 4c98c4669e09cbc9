#include "app/single_copy.h"

#include <chrono>
#include <thread>

#include "app/work_folder.h"
#include "core/directory_tree.h"
#include "engine/engine_process.h"
#include "platform/paths.h"
#include "platform/process_lock.h"
#include "platform/qt/message_box.h"

namespace zorvek {

namespace {

// An ending copy is gone once its engine is: within the engine's end time,
// plus the moments the process takes to go.
constexpr auto kEndingCopyWait = kEngineEndTimeout + std::chrono::seconds(4);
constexpr auto kLockPollInterval = std::chrono::milliseconds(100);

platform::ProcessLock WaitWhileEnding(const Text& lock) {
  auto deadline = std::chrono::steady_clock::now() + kEndingCopyWait;
  platform::ProcessLock state = platform::TakeProcessLock(lock);
  while (state == platform::ProcessLock::kHeldByEnding && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(kLockPollInterval);
    state = platform::TakeProcessLock(lock);
  }
  return state;
}

}  // namespace

bool ClaimDataFolder() {
  CreateDirectoryTree(platform::AppDataFolder());
  platform::ProcessLock state = WaitWhileEnding(WorkFolderLockPath());
  if (state == platform::ProcessLock::kTaken || state == platform::ProcessLock::kUnavailable) return true;
  platform::ShowMessageBox("程序已经在运行，请勿重复打开", platform::kMessageBoxOk, "提示");
  return false;
}

void MarkDataFolderEnding() { platform::MarkProcessLocksEnding(); }

}  // namespace zorvek
