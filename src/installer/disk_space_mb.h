// The installer's measures: space on the drive of a folder in whole MiB,
// and the room a file takes on disk.
#pragma once

#include <cstdint>

#include "core/text.h"

namespace zorvek {

struct DiskSpaceMb {
  std::int64_t usedMb = 0;   // (total - available to the caller) / 1048576
  // What the user may write / 1048576: the blocks kept for the system's
  // administrator (about 5 % of a fresh disk) are free but not the user's,
  // so the space gates compare this figure.
  std::int64_t freeMb = 0;
  std::int64_t totalMb = 0;  // total / 1048576
};

// Measures the file system that holds `path` (or its nearest existing
// parent). False, with every value 0, when it cannot be measured.
bool QueryDiskSpaceMb(const Text& path, DiskSpaceMb& space);

// Bytes the file takes on disk; 0 when it cannot be read.
std::int64_t GetFileSize64(const Text& path);

}  // namespace zorvek
