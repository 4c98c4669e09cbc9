// Where a path inside the output folder really leads once the links that
// already stand on disk are followed: a link that looks inside by its text
// can still leave the folder through a link made by an earlier entry.
#pragma once

#include <filesystem>

namespace zorvek::archiver {

// True when `relative` (a path below `root`, which must be canonical)
// stays inside `root` step by step, following every symbolic link met on
// the way as the system would. Steps that do not exist yet are taken as
// written.
bool ResolvesInsideOnDisk(const std::filesystem::path& root, const std::filesystem::path& relative);

}  // namespace zorvek::archiver
