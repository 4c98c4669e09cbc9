// The room a file takes on disk, as the system measures a package.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace zorvek::platform {

// Size of the file at `path` (GBK) as the disk holds it: its length, or
// less for a sparse file (the blocks it really occupies, st_blocks * 512).
// Empty when the file cannot be read.
std::optional<std::uint64_t> FileSizeOnDisk(std::string_view path);

}  // namespace zorvek::platform
