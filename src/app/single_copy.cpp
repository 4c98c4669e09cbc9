#include "app/single_copy.h"

#include <chrono>
#include <thread>

#include "app/work_folder.h"
#include "core/directory_tree.h"
#include "engine/engine_process.h"
#include "platform/folders.h"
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

// Why the lock at `path` could not be had, for the user; empty when it was
// taken or another copy holds it.
Text LockRefusalText(platform::ProcessLock state, const Text& path) {
  const Text head = "无法锁定文件 " + path + "，";
  const Text tail = "无法确认程序是否已在运行，为免损坏正在运行的程序，本次不启动。";
  switch (state) {
    case platform::ProcessLock::kIsLink:
      return head + "因为它是一个链接（程序不经链接读写）。请删除该链接后重新打开。\n" + tail;
    case platform::ProcessLock::kNotAFile:
      return head + "因为它不是普通文件。请删除它后重新打开。\n" + tail;
    case platform::ProcessLock::kNoAccess:
      return head + "因为无法打开或创建它（可能没有读取权限）。请检查它和它所在文件夹的所有者和权限后重新打开。\n" + tail;
    case platform::ProcessLock::kNoLocks:
      return head + "因为它所在的文件系统不支持文件锁。\n" + tail;
    default:
      return {};
  }
}

// The working folder is made, filled and deleted by the program: a link
// there (or a file) would have all that happen elsewhere.
Text WorkFolderRefusalText() {
  const Text path = WorkFolder();
  switch (platform::EntryAt(path)) {
    case platform::PathEntry::kLink:
      return "无法使用工作文件夹 " + path + "，因为它是一个链接（程序不经链接读写）。请删除该链接后重新打开。";
    case platform::PathEntry::kOther:
      return "无法使用工作文件夹 " + path + "，因为它不是文件夹。请删除它后重新打开。";
    default:
      return {};
  }
}

bool Refuse(const Text& text) {
  platform::ShowMessageBox(text, platform::kMessageBoxOk, "提示");
  return false;
}

}  // namespace

bool ClaimDataFolder() {
  CreateDirectoryTree(platform::AppDataFolder());
  const Text lock = WorkFolderLockPath();
  platform::ProcessLock state = WaitWhileEnding(lock);
  if (state == platform::ProcessLock::kHeldByRunning || state == platform::ProcessLock::kHeldByEnding) {
    return Refuse("程序已经在运行，请勿重复打开");
  }
  if (Text refusal = LockRefusalText(state, lock); !refusal.empty()) return Refuse(refusal);
  if (Text refusal = WorkFolderRefusalText(); !refusal.empty()) return Refuse(refusal);
  return true;
}

void MarkDataFolderEnding() { platform::MarkProcessLocksEnding(); }

}  // namespace zorvek
