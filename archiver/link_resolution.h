// Where a path inside the output folder really leads once the links that
// already stand on disk are followed: a link that looks inside by its text
// can still leave the folder through a link made by an earlier entry.
#pragma once

#include <sys/types.h>

#include <filesystem>
#include <optional>

namespace zorvek::archiver {

// Where `relative` (a path below `root`, which must be canonical) leads
// once every symbolic link met on the way is followed as the system would:
// a path below `root` (empty for the root itself), or nothing when the way
// leaves it. Steps that do not exist yet are taken as written.
std::optional<std::filesystem::path> ResolvedOnDisk(const std::filesystem::path& root,
                                                    const std::filesystem::path& relative);

// True when `relative` (a path below `root`, which must be canonical)
// stays inside `root` step by step, following every symbolic link met on
// the way as the system would. Steps that do not exist yet are taken as
// written.
bool ResolvesInsideOnDisk(const std::filesystem::path& root, const std::filesystem::path& relative);

// The first folder on the way to `relative` below `root` that is a
// symbolic link on disk (below the root); empty when there is none.
// Nothing is looked up, written, renamed or removed through such a step:
// it may lead anywhere.
std::optional<std::filesystem::path> FirstLinkOnTheWay(const std::filesystem::path& root,
                                                       const std::filesystem::path& relative);

// What stands at `relative` below `root`, looked up one step at a time
// without following any link: a link on the way ends the look-up there,
// before anything beyond it is looked at.
struct OnDisk {
  std::optional<std::filesystem::path> linkOnTheWay;  // below the root
  bool exists = false;
  mode_t mode = 0;                      // of what stands there, when it exists
  std::filesystem::path symlinkTarget;  // when it is a symbolic link
};
OnDisk LookUpWithoutLinks(const std::filesystem::path& root, const std::filesystem::path& relative);

}  // namespace zorvek::archiver
