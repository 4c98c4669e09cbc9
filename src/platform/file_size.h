// The room a file takes on disk, as the system measures a package.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace zorvek::platform {

// Allocated size of the file at `path` (GBK): st_blocks * 512, so a sparse
// file counts what it really occupies. Empty when the file cannot be read.
std::optional<std::uint64_t> FileSizeOnDisk(std::string_view path);

}  // namespace zorvek::platform
