// Where an archive entry may land: only inside the output folder. Names and
// link targets are judged as written in the archive (UTF-8), before
// anything touches the disk.
#pragma once

#include <filesystem>
#include <optional>
#include <string_view>

namespace zorvek::archiver {

// The entry's path relative to the output folder, normalised; "." for the
// folder itself. Empty for an absolute name or one with a ".." step.
std::optional<std::filesystem::path> SafeEntryPath(std::string_view name);

// True when a symbolic link stored at `entryPath` (as SafeEntryPath gives
// it) pointing at `target` resolves inside the output folder.
bool LinkStaysInside(const std::filesystem::path& entryPath, std::string_view target);

}  // namespace zorvek::archiver
