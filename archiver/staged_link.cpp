#include "archiver/staged_link.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

#include "archiver/temporary_name.h"

namespace zorvek::archiver {

namespace fs = std::filesystem;

namespace {

std::error_code LastError() { return {errno, std::generic_category()}; }

// Makes a link under a new temporary name with `make(name)` (a system
// call's result); the name, or empty with `error` set.
template <typename Make>
std::string MadeUnderTemporaryName(Make make, std::error_code& error) {
  for (int attempt = 0; attempt < 100; ++attempt) {
    std::string name = NewTemporaryName();
    if (make(name) == 0) {
      error.clear();
      return name;
    }
    if (errno != EEXIST) break;
  }
  error = LastError();
  return "";
}

}  // namespace

std::unique_ptr<StagedLink> StagedLink::Symbolic(std::shared_ptr<StagingFolder> folder, const std::string& target,
                                                 std::optional<timespec> modified, std::error_code& error) {
  const int fd = folder->fd();
  std::string name = MadeUnderTemporaryName([&](const std::string& name) {
    return ::symlinkat(target.c_str(), fd, name.c_str());
  }, error);
  if (name.empty()) return nullptr;
  if (modified) {
    // The time is no part of the link: where it cannot be set, the link
    // stands all the same.
    const timespec times[2] = {{0, UTIME_OMIT}, *modified};
    ::utimensat(fd, name.c_str(), times, AT_SYMLINK_NOFOLLOW);
  }
  return std::unique_ptr<StagedLink>(new StagedLink(std::move(folder), std::move(name)));
}

std::unique_ptr<StagedLink> StagedLink::Hard(std::shared_ptr<StagingFolder> folder, const fs::path& root,
                                             const fs::path& target, std::error_code& error) {
  std::shared_ptr<StagingFolder> targetFolder = StagingFolder::Find(root, target.parent_path(), error);
  if (!targetFolder) return nullptr;
  std::string name = MadeUnderTemporaryName([&](const std::string& name) {
    return ::linkat(targetFolder->fd(), target.filename().c_str(), folder->fd(), name.c_str(), 0);
  }, error);
  if (name.empty()) return nullptr;
  return std::unique_ptr<StagedLink>(new StagedLink(std::move(folder), std::move(name)));
}

StagedLink::~StagedLink() {
  if (!placed_) ::unlinkat(folder_->fd(), temporaryName_.c_str(), 0);
}

std::error_code StagedLink::PlaceNew(const std::string& name) {
  std::error_code error = RenameNoReplace(folder_->fd(), temporaryName_, name);
  placed_ = !error;
  return error;
}

std::error_code StagedLink::Replace(const std::string& name) {
  if (::renameat(folder_->fd(), temporaryName_.c_str(), folder_->fd(), name.c_str()) != 0) return LastError();
  // A hard link to the file that stands there already leaves both names.
  ::unlinkat(folder_->fd(), temporaryName_.c_str(), 0);
  placed_ = true;
  return {};
}

}  // namespace zorvek::archiver
