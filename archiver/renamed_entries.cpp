/*
 * Remembers the entries that were placed under other names. It points a link at the new name when
 * the link's target, with its folder resolved on disk, is one of those entries.
 */
#include "archiver/renamed_entries.h"

#include "archiver/link_resolution.h"

namespace zorvek::archiver {

namespace fs = std::filesystem;

void RenamedEntries::Placed(const fs::path& entry, const fs::path& placed) {
  // An entry placed under its own name drops any earlier renaming of it.
  if (placed == entry) {
    renamed_.erase(entry);
  } else {
    renamed_[entry] = placed;
  }
}

fs::path RenamedEntries::PlaceOf(const fs::path& entry) const {
  auto found = renamed_.find(entry);
  return found == renamed_.end() ? entry : found->second;
}

std::optional<fs::path> RenamedEntries::Redirected(const fs::path& root, const fs::path& link,
                                                   const fs::path& target) const {
  if (renamed_.empty()) return std::nullopt;
  const fs::path name = target.filename();
  if (name.empty() || name == "." || name == "..") return std::nullopt;
  // A free name lies beside the name taken: only the last step changes.
  fs::path way = target.parent_path();
  if (target.is_absolute()) {
    // An absolute target is taken relative to the extraction root; a target outside the root is
    // left alone.
    way = way.lexically_relative(root);
    if (way.empty() || *way.begin() == "..") return std::nullopt;
  } else {
    way = link.parent_path() / way;
  }
  std::optional<fs::path> folder = ResolvedOnDisk(root, way);
  if (!folder) return std::nullopt;
  auto found = renamed_.find((*folder / name).lexically_normal());
  if (found == renamed_.end()) return std::nullopt;
  // For example, a target ../d/a.txt whose entry was placed as a_1.txt becomes ../d/a_1.txt,
  // keeping the link's own way to the folder.
  return target.parent_path() / found->second.filename();
}

}  // namespace zorvek::archiver
