// Whole-file tests, reads and writes on GBK paths, as the runtime offers them.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

namespace zorvek {

// True when `path` names an existing file (not a folder).
bool FileExists(std::string_view path);

// Writes `bytes` as the whole content of `path`, replacing a file of that
// name; the folder must exist. False when the file could not be written.
bool WriteWholeFile(std::string_view path, std::span<const std::uint8_t> bytes);

}  // namespace zorvek
