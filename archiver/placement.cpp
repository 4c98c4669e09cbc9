/*
 * Chooses where an entry's file goes under the overwrite mode. The disk is looked at only when the
 * mode is not overwrite. Only something that stands at the place and is not a folder goes on to
 * the mode's choice.
 */
#include "archiver/placement.h"

#include <string>
#include <system_error>

namespace zorvek::archiver {

namespace fs = std::filesystem;

std::optional<Placement> PlacementFor(const fs::path& destination, OverwriteMode mode) {
  // Overwriting needs no look at the disk first: the new entry replaces
  // what stands there (and nothing is written through a link).
  if (mode == OverwriteMode::kOverwrite) return Placement{destination};
  std::error_code error;
  // Links are not followed, so a link at the destination counts as something standing there; a
  // status that cannot be read counts as nothing there.
  fs::file_status existing = fs::symlink_status(destination, error);
  if (!fs::exists(existing) || fs::is_directory(existing)) return Placement{destination};
  return PlacementOverExisting(destination, mode);
}

std::optional<Placement> PlacementOverExisting(const fs::path& destination, OverwriteMode mode) {
  std::error_code error;
  if (fs::is_directory(fs::symlink_status(destination, error))) return Placement{destination, false, true};
  switch (mode) {
    case OverwriteMode::kOverwrite:
      break;
    case OverwriteMode::kSkipExisting:
      return std::nullopt;
    case OverwriteMode::kRenameExtracted:
      return Placement{FreeName(destination)};
    case OverwriteMode::kRenameExisting:
      return Placement{destination, true};
  }
  return Placement{destination, false, true};
}

fs::path FreeName(const fs::path& path) {
  std::error_code error;
  for (int n = 1;; ++n) {
    // For dir/a.txt this tries dir/a_1.txt, then dir/a_2.txt, and so on, and returns the first one
    // where nothing stands, not even a dangling link.
    fs::path candidate = path.parent_path() / (path.stem().string() + "_" + std::to_string(n) + path.extension().string());
    if (!fs::exists(fs::symlink_status(candidate, error))) return candidate;
  }
}

}  // namespace zorvek::archiver
