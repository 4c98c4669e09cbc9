#include "platform/process_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <map>
#include <mutex>
#include <string>

#include "platform/native_text.h"

namespace zorvek::platform {

namespace {

// The whole content of a lock file is one of these bytes: written and read
// as one byte, a reader never sees half a note.
constexpr char kRunning = 'R';
constexpr char kEnding = 'E';

// The locks this process holds: path and descriptor, kept open for good.
struct HeldLocks {
  std::mutex mutex;
  std::map<std::string, int> byPath;
};

HeldLocks& Held() {
  static HeldLocks* held = new HeldLocks;  // never destroyed: the locks last until the process ends
  return *held;
}

// Best effort: where the note cannot be written, the earlier one stays.
bool Note(int fd, char state) { return pwrite(fd, &state, 1, 0) == 1; }

ProcessLock HolderState(int fd) {
  char state = 0;
  return pread(fd, &state, 1, 0) == 1 && state == kEnding ? ProcessLock::kHeldByEnding : ProcessLock::kHeldByRunning;
}

}  // namespace

ProcessLock TakeProcessLock(std::string_view path) {
  std::string native = NativeFromGbk(path);
  HeldLocks& held = Held();
  std::lock_guard lock(held.mutex);
  if (auto found = held.byPath.find(native); found != held.byPath.end()) {
    Note(found->second, kRunning);
    return ProcessLock::kTaken;
  }
  int fd = open(native.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  if (fd < 0) return ProcessLock::kUnavailable;
  if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
    ProcessLock result = errno == EWOULDBLOCK ? HolderState(fd) : ProcessLock::kUnavailable;
    close(fd);
    return result;
  }
  Note(fd, kRunning);
  held.byPath[native] = fd;
  return ProcessLock::kTaken;
}

void MarkProcessLocksEnding() {
  HeldLocks& held = Held();
  std::lock_guard lock(held.mutex);
  for (const auto& [path, fd] : held.byPath) Note(fd, kEnding);
}

}  // namespace zorvek::platform
