#include "archiver/made_links.h"

#include <unistd.h>

#include <cerrno>

#include "archiver/link_resolution.h"

namespace zorvek::archiver {

namespace fs = std::filesystem;

void MadeLinks::Note(const fs::path& root, const fs::path& relative, const std::string& entry) {
  std::error_code error;
  fs::path target = fs::read_symlink(root / relative, error);
  if (error) {
    links_.erase(relative);
  } else {
    links_[relative] = Made{entry, target};
  }
}

void MadeLinks::Moved(const fs::path& from, const fs::path& to) {
  auto it = links_.find(from);
  if (it == links_.end()) return;
  Made made = std::move(it->second);
  links_.erase(it);
  links_[to] = std::move(made);
}

std::vector<MadeLinks::Removal> MadeLinks::RemoveThoseLeadingOut(const fs::path& root) {
  std::vector<Removal> removals;
  // Removing a link changes where paths through it lead: judge again.
  for (bool again = true; again;) {
    again = false;
    for (auto it = links_.begin(); it != links_.end();) {
      fs::path path = root / it->first;
      std::error_code error;
      bool stands = !FirstLinkOnTheWay(root, it->first) && fs::read_symlink(path, error) == it->second.target && !error;
      if (stands && ResolvesInsideOnDisk(root, it->first)) {
        ++it;
        continue;
      }
      if (stands) {
        if (::unlink(path.c_str()) != 0) error.assign(errno, std::generic_category());
        removals.push_back({it->second.entry, error});
        again = !error;
      }
      it = links_.erase(it);
    }
  }
  return removals;
}

}  // namespace zorvek::archiver
