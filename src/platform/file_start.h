// The first bytes of a file, read without following a link.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace zorvek::platform {

// Up to `count` bytes from the start of the regular file at `path` (GBK).
// Empty when it cannot be opened, is a link or is no regular file.
std::optional<std::string> ReadFileStart(std::string_view path, std::size_t count);

}  // namespace zorvek::platform
