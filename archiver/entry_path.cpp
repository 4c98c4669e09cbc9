#include "archiver/entry_path.h"

namespace zorvek::archiver {

namespace fs = std::filesystem;

std::optional<fs::path> SafeEntryPath(std::string_view name) {
  fs::path path{std::string(name)};
  if (path.has_root_directory() || path.has_root_name()) return std::nullopt;
  for (const fs::path& part : path) {
    if (part == "..") return std::nullopt;
  }
  fs::path normal = path.lexically_normal();
  if (normal.empty()) return fs::path(".");
  // "a/" and "a" name the same place.
  if (!normal.has_filename()) normal = normal.parent_path();
  return normal;
}

bool LinkStaysInside(const fs::path& entryPath, std::string_view target) {
  fs::path link{std::string(target)};
  if (target.empty() || link.has_root_directory() || link.has_root_name()) return false;
  // Depth below the output folder, walked step by step: a ".." that climbs
  // above the folder is outside even when later steps come back down.
  int depth = 0;
  for (const fs::path& part : entryPath.parent_path() / link) {
    if (part == "..") {
      if (--depth < 0) return false;
    } else if (part != "." && !part.empty()) {
      ++depth;
    }
  }
  return true;
}

}  // namespace zorvek::archiver
