// Space on the file system that holds a folder, as the system measures a
// drive: the folder's own file system, or that of its nearest existing
// parent when the folder is not there yet.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace zorvek::platform {

struct DiskSpaceBytes {
  std::uint64_t availableToCaller = 0;  // f_bavail * f_frsize, or less under a
                                        // disk quota of the caller's user or group
  std::uint64_t total = 0;              // f_blocks * f_frsize
};

// `path` is GBK. Empty when no part of the path could be measured.
std::optional<DiskSpaceBytes> QueryDiskSpace(std::string_view path);

}  // namespace zorvek::platform
