#include "platform/disk_space.h"

#include <sys/statvfs.h>

#include <filesystem>

#include "platform/native_text.h"

namespace zorvek::platform {

namespace {

std::optional<DiskSpaceBytes> Measure(const std::filesystem::path& folder) {
  struct statvfs info {};
  if (::statvfs(folder.c_str(), &info) != 0) return std::nullopt;
  DiskSpaceBytes space;
  space.availableToCaller = static_cast<std::uint64_t>(info.f_bavail) * info.f_frsize;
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
