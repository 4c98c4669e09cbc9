#include "platform/disk_space.h"

#include <fcntl.h>
#include <sys/quota.h>
#include <sys/statvfs.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>

#include "platform/native_text.h"

namespace zorvek::platform {

namespace {

// What the hard limit of a disk quota of `type` (the caller's user or
// group) still lets the caller write on the file system of `folder`; empty
// when no such limit holds, or the system keeps no quotas there.
std::optional<std::uint64_t> QuotaRoom(int folder, int type, unsigned id) {
#ifdef SYS_quotactl_fd
  struct dqblk quota {};
  if (::syscall(SYS_quotactl_fd, folder, QCMD(Q_GETQUOTA, type), id, &quota) != 0) return std::nullopt;
  if ((quota.dqb_valid & QIF_BLIMITS) == 0 || quota.dqb_bhardlimit == 0) return std::nullopt;
  const std::uint64_t limit = quota.dqb_bhardlimit * QIF_DQBLKSIZE;
  return limit > quota.dqb_curspace ? limit - quota.dqb_curspace : 0;
#else
  (void)folder, (void)type, (void)id;
  return std::nullopt;
#endif
}

// A quota that is used up fails writes as a full disk does, whatever the
// file system has free.
std::uint64_t WithinQuotas(const std::filesystem::path& folder, std::uint64_t available) {
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return available;
  for (auto room : {QuotaRoom(fd, USRQUOTA, ::geteuid()), QuotaRoom(fd, GRPQUOTA, ::getegid())}) {
    if (room) available = std::min(available, *room);
  }
  ::close(fd);
  return available;
}

std::optional<DiskSpaceBytes> Measure(const std::filesystem::path& folder) {
  struct statvfs info {};
  if (::statvfs(folder.c_str(), &info) != 0) return std::nullopt;
  DiskSpaceBytes space;
  space.availableToCaller = WithinQuotas(folder, static_cast<std::uint64_t>(info.f_bavail) * info.f_frsize);
  space.total = static_cast<std::uint64_t>(info.f_blocks) * info.f_frsize;
  return space;
}

}  // namespace

std::optional<DiskSpaceBytes> QueryDiskSpace(std::string_view path) {
  if (path.empty()) return std::nullopt;
  std::filesystem::path folder = std::filesystem::absolute(NativeFromGbk(path)).lexically_normal();
  // A folder the user has only typed in is measured where it would be made.
  while (true) {
    if (auto space = Measure(folder)) return space;
    if (!folder.has_relative_path()) return std::nullopt;
    folder = folder.parent_path();
  }
}

}  // namespace zorvek::platform
