// Whole-file tests, reads and writes on GBK paths, as the runtime offers them.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace zorvek::platform {

// True when `path` names an existing file (not a folder).
bool FileExists(std::string_view path);

// The whole content of `path`; nothing when it cannot be read.
std::optional<std::string> ReadWholeFile(std::string_view path);

// Makes `bytes` the whole content of `path`, replacing a file of that name;
// the folder must exist. The bytes go to a file beside it that is renamed
// over it, so a failed write never leaves a truncated file. False when the
// file could not be written. Nothing is written through a link, whether it
// stands under the name of the file or of its temporary.
bool WriteWholeFile(std::string_view path, std::span<const std::uint8_t> bytes);

}  // namespace zorvek::platform
