/*
 * Turns the platform's byte measures into the installer's figures: drive space is cut down to
 * whole MiB, and a file's size on disk falls back to 0 when it cannot be read.
 */
#include "installer/disk_space_mb.h"

#include "platform/disk_space.h"
#include "platform/file_size.h"

namespace zorvek {

namespace {

// Truncates toward zero, so 1572864 bytes (1.5 MiB) counts as 1.
std::int64_t WholeMb(double bytes) { return static_cast<std::int64_t>(bytes / 1048576.0); }

}  // namespace

bool QueryDiskSpaceMb(const Text& path, DiskSpaceMb& space) {
  space = DiskSpaceMb{};
  std::optional<platform::DiskSpaceBytes> bytes = platform::QueryDiskSpace(path);
  if (!bytes) return false;
  space.usedMb = WholeMb(static_cast<double>(bytes->total - bytes->availableToCaller));
  space.freeMb = WholeMb(static_cast<double>(bytes->availableToCaller));
  space.totalMb = WholeMb(static_cast<double>(bytes->total));
  return true;
}

std::int64_t GetFileSize64(const Text& path) {
  return static_cast<std::int64_t>(platform::FileSizeOnDisk(path).value_or(0));
}

}  // namespace zorvek
