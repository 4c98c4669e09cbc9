/*
 * Walks paths below an output root on the real disk. ResolvedOnDisk follows each symbolic link as
 * the system would and gives nothing when the way climbs above the root or meets too many links.
 * LookUpWithoutLinks opens one folder at a time with O_NOFOLLOW, so a link ends the walk.
 */
#include "archiver/link_resolution.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <deque>
#include <optional>
#include <system_error>
#include <vector>

namespace zorvek::archiver {

namespace fs = std::filesystem;

namespace {

// As many links as the system follows in one path before it gives up.
constexpr int kMaxLinks = 40;

bool IsSymlink(const fs::path& path) {
  struct stat info {};
  return ::lstat(path.c_str(), &info) == 0 && S_ISLNK(info.st_mode);
}

fs::path Joined(const fs::path& root, const std::vector<fs::path>& steps) {
  fs::path path = root;
  for (const fs::path& step : steps) path /= step;
  return path;
}

}  // namespace

std::optional<fs::path> ResolvedOnDisk(const fs::path& root, const fs::path& relative) {
  std::deque<fs::path> pending(relative.begin(), relative.end());
  std::vector<fs::path> steps;  // where the walk stands, below `root`
  int links = 0;
  while (!pending.empty()) {
    fs::path step = pending.front();
    pending.pop_front();
    if (step.empty() || step == ".") continue;
    if (step == "..") {
      // A ".." with nothing left to pop would climb above the root.
      if (steps.empty()) return std::nullopt;
      steps.pop_back();
      continue;
    }
    steps.push_back(step);
    fs::path here = Joined(root, steps);
    if (!IsSymlink(here)) continue;
    if (++links > kMaxLinks) return std::nullopt;
    std::error_code error;
    fs::path target = fs::read_symlink(here, error);
    if (error) return std::nullopt;
    // A relative target is read from the link's own folder, so the link step is dropped before the
    // target's steps are queued.
    steps.pop_back();
    if (target.is_absolute()) {
      fs::path inside = target.lexically_normal().lexically_relative(root);
      // Only an absolute target inside the root survives, and it restarts the walk from the root.
      if (inside.empty() || *inside.begin() == "..") return std::nullopt;
      steps.clear();
      target = inside;
    }
    // Target steps go in front of what remained: at a with a -> b/c and d pending, the queue
    // becomes b, c, d.
    pending.insert(pending.begin(), target.begin(), target.end());
  }
  return Joined(fs::path(), steps);
}

bool ResolvesInsideOnDisk(const fs::path& root, const fs::path& relative) {
  return ResolvedOnDisk(root, relative).has_value();
}

std::optional<fs::path> FirstLinkOnTheWay(const fs::path& root, const fs::path& relative) {
  fs::path way;
  for (const fs::path& step : relative.parent_path()) {
    way /= step;
    if (IsSymlink(root / way)) return way;
  }
  return std::nullopt;
}

OnDisk LookUpWithoutLinks(const fs::path& root, const fs::path& relative) {
  OnDisk found;
  int folder = ::open(root.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
  fs::path way;
  for (const fs::path& step : relative.parent_path()) {
    if (folder < 0) return found;
    way /= step;
    // O_PATH with O_NOFOLLOW opens a link itself, so fstat below reports it as a link rather than
    // as its target.
    int next = ::openat(folder, step.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC);
    ::close(folder);
    folder = next;
    if (folder < 0) return found;
    struct stat info {};
    if (::fstat(folder, &info) != 0 || !S_ISDIR(info.st_mode)) {
      if (S_ISLNK(info.st_mode)) found.linkOnTheWay = way;
      ::close(folder);
      return found;
    }
  }
  if (folder < 0) return found;
  struct stat info {};
  std::string name = relative.filename().string();
  if (::fstatat(folder, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0) {
    found.exists = true;
    found.mode = info.st_mode;
    char target[4096];
    ssize_t size = S_ISLNK(info.st_mode) ? ::readlinkat(folder, name.c_str(), target, sizeof target) : -1;
    // readlinkat adds no terminator, and a result filling the whole buffer may be cut short, so
    // only a shorter result is kept.
    if (size > 0 && static_cast<std::size_t>(size) < sizeof target) found.symlinkTarget.assign(target, target + size);
  }
  ::close(folder);
  return found;
}

}  // namespace zorvek::archiver
