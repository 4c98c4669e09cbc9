#include "platform/process_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <map>
#include <mutex>
#include <string>

#include "platform/native_text.h"

namespace zorvek::platform {

namespace {

// Two locks on the one file tell the holder's state without a byte written.
// The whole-file flock is the claim, held for the process's life. A shared
// lock of the open file on one byte says "running"; the holder drops it when
// it begins to end. Shared locks need read access only, and nobody takes
// that byte exclusively, so setting it never waits.
constexpr off_t kRunningByte = 1;

// No link is followed, a FIFO does not block the open and a terminal does
// not become the controlling one.
constexpr int kOpenFlags = O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;

// The locks this process holds: path and descriptor, kept open for good.
struct HeldLocks {
  std::mutex mutex;
  std::map<std::string, int> byPath;
};

HeldLocks& Held() {
  static HeldLocks* held = new HeldLocks;  // never destroyed: the locks last until the process ends
  return *held;
}

bool SetRunningMark(int fd, bool running) {
  struct flock mark {};
  mark.l_type = running ? F_RDLCK : F_UNLCK;
  mark.l_whence = SEEK_SET;
  mark.l_start = kRunningByte;
  mark.l_len = 1;
  return fcntl(fd, F_OFD_SETLK, &mark) == 0;
}

bool RunningMarkSet(int fd) {
  struct flock probe {};
  probe.l_type = F_WRLCK;
  probe.l_whence = SEEK_SET;
  probe.l_start = kRunningByte;
  probe.l_len = 1;
  return fcntl(fd, F_OFD_GETLK, &probe) == 0 && probe.l_type != F_UNLCK;
}

ProcessLock HolderState(int fd) {
  return RunningMarkSet(fd) ? ProcessLock::kHeldByRunning : ProcessLock::kHeldByEnding;
}

ProcessLock WhyNotOpened(const std::string& path) {
  struct stat info {};
  if (lstat(path.c_str(), &info) != 0) return ProcessLock::kNoAccess;
  if (S_ISLNK(info.st_mode)) return ProcessLock::kIsLink;
  return S_ISREG(info.st_mode) ? ProcessLock::kNoAccess : ProcessLock::kNotAFile;
}

// A descriptor on the lock file: for writing where that is allowed, else
// for reading, which a lock needs no more than. A missing file is made, but
// never through a link (a dangling one included). -1, with the reason in
// `refusal`, when no regular file can be opened there.
int OpenLockFile(const std::string& path, ProcessLock& refusal) {
  constexpr int kAttempts = 3;  // another process may make or remove it meanwhile
  for (int attempt = 0; attempt < kAttempts; ++attempt) {
    int fd = open(path.c_str(), O_RDWR | kOpenFlags);
    if (fd < 0 && errno != ENOENT) fd = open(path.c_str(), O_RDONLY | kOpenFlags);
    if (fd < 0 && errno == ENOENT) {
      fd = open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | kOpenFlags, 0600);
      if (fd < 0 && errno == EEXIST) continue;
    }
    if (fd < 0) break;
    struct stat info {};
    if (fstat(fd, &info) == 0 && S_ISREG(info.st_mode)) return fd;
    close(fd);
    refusal = ProcessLock::kNotAFile;
    return -1;
  }
  refusal = WhyNotOpened(path);
  return -1;
}

}  // namespace

ProcessLock TakeProcessLock(std::string_view path) {
  std::string native = NativeFromGbk(path);
  HeldLocks& held = Held();
  std::lock_guard lock(held.mutex);
  if (auto found = held.byPath.find(native); found != held.byPath.end()) {
    SetRunningMark(found->second, true);
    return ProcessLock::kTaken;
  }
  ProcessLock refusal = ProcessLock::kNoAccess;
  int fd = OpenLockFile(native, refusal);
  if (fd < 0) return refusal;
  if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
    ProcessLock result = errno == EWOULDBLOCK ? HolderState(fd) : ProcessLock::kNoLocks;
    close(fd);
    return result;
  }
  if (!SetRunningMark(fd, true)) {
    close(fd);
    return ProcessLock::kNoLocks;
  }
  held.byPath[native] = fd;
  return ProcessLock::kTaken;
}

bool ProcessLockHolderIsEnding(std::string_view path) {
  ProcessLock refusal = ProcessLock::kNoAccess;
  int fd = OpenLockFile(NativeFromGbk(path), refusal);
  if (fd < 0) return false;
  bool ending = false;
  if (flock(fd, LOCK_SH | LOCK_NB) == 0) {
    flock(fd, LOCK_UN);  // nobody holds it
  } else {
    ending = errno == EWOULDBLOCK && HolderState(fd) == ProcessLock::kHeldByEnding;
  }
  close(fd);
  return ending;
}

void MarkProcessLocksEnding() {
  HeldLocks& held = Held();
  std::lock_guard lock(held.mutex);
  for (const auto& [path, fd] : held.byPath) SetRunningMark(fd, false);
}

}  // namespace zorvek::platform
