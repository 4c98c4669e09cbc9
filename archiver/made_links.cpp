/*
 * Maps each link path below the root to the entry that made it and its target text, kept current
 * by Note and Moved. After extraction, PointAtRenamedTargets rewrites links whose targets were
 * renamed, and RemoveThoseLeadingOut deletes links now resolving outside the root. Both touch only
 * links whose text is still the one recorded.
 */
#include "archiver/made_links.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "archiver/link_resolution.h"
#include "archiver/staged_link.h"

namespace zorvek::archiver {

namespace fs = std::filesystem;

namespace {

// Puts a link to `target` in place of the link at `relative` below `root`,
// with its time.
std::error_code LinkAnew(const fs::path& root, const fs::path& relative, const fs::path& target) {
  std::error_code error;
  std::shared_ptr<StagingFolder> folder = StagingFolder::Find(root, relative.parent_path(), error);
  if (!folder) return error;
  struct stat old {};
  std::optional<timespec> modified;
  // The new link keeps the old one's modification time when it can be read; otherwise none is
  // passed.
  if (::fstatat(folder->fd(), relative.filename().c_str(), &old, AT_SYMLINK_NOFOLLOW) == 0) modified = old.st_mtim;
  std::unique_ptr<StagedLink> link = StagedLink::Symbolic(folder, target.string(), modified, error);
  return link ? link->Replace(relative.filename().string()) : error;
}

}  // namespace

void MadeLinks::Note(const fs::path& root, const fs::path& relative, const std::string& entry) {
  std::error_code error;
  fs::path target = fs::read_symlink(root / relative, error);
  if (error) {
    // Nothing readable as a link stands there, so any earlier note for this path goes.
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

bool MadeLinks::StandsAsMade(const fs::path& root, const fs::path& relative, const Made& made) {
  std::error_code error;
  // Reads the link only when no folder on its way is a link, so the test never looks through
  // another link.
  return !FirstLinkOnTheWay(root, relative) && fs::read_symlink(root / relative, error) == made.target && !error;
}

std::vector<MadeLinks::Outcome> MadeLinks::PointAtRenamedTargets(const fs::path& root,
                                                                 const RenamedEntries& renamed) {
  std::vector<Outcome> failures;
  for (auto& [relative, made] : links_) {
    if (!StandsAsMade(root, relative, made)) continue;
    std::optional<fs::path> target = renamed.Redirected(root, relative, made.target);
    if (!target) continue;
    // On failure the noted target stays, so the link still counts as standing as made.
    if (std::error_code error = LinkAnew(root, relative, *target)) {
      failures.push_back({made.entry, error});
    } else {
      made.target = *target;
    }
  }
  return failures;
}

std::vector<MadeLinks::Outcome> MadeLinks::RemoveThoseLeadingOut(const fs::path& root) {
  std::vector<Outcome> removals;
  // Removing a link changes where paths through it lead: judge again.
  for (bool again = true; again;) {
    again = false;
    for (auto it = links_.begin(); it != links_.end();) {
      fs::path path = root / it->first;
      std::error_code error;
      bool stands = StandsAsMade(root, it->first, it->second);
      if (stands && ResolvesInsideOnDisk(root, it->first)) {
        ++it;
        continue;
      }
      if (stands) {
        if (::unlink(path.c_str()) != 0) error.assign(errno, std::generic_category());
        removals.push_back({it->second.entry, error});
        // Only a removal changes the disk and so can change where other links lead; a failed one
        // needs no new pass.
        again = !error;
      }
      // Dropped whether removed, failed or replaced since, so a later pass never judges it again.
      it = links_.erase(it);
    }
  }
  return removals;
}

}  // namespace zorvek::archiver
