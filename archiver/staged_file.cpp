#include "archiver/staged_file.h"

#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <stdio.h>
#include <sys/file.h>
#include <unistd.h>

#include <atomic>
#include <string_view>
#include <vector>

#include "archiver/temporary_name.h"

namespace zorvek::archiver {

namespace fs = std::filesystem;

namespace {

std::atomic<bool> forceNamed{false};

std::error_code LastError() { return {errno, std::generic_category()}; }

// Closes `fd` and keeps errno as it was.
void CloseKeepingErrno(int fd) {
  int saved = errno;
  ::close(fd);
  errno = saved;
}

// The folder `relative` below `root`, made step by step when `make`; -1
// with errno set when a step is a link or a file, or cannot be made.
int OpenFolder(const fs::path& root, const fs::path& relative, bool make) {
  int folder = ::open(root.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  for (const fs::path& part : relative) {
    if (folder < 0) break;
    if (make && ::mkdirat(folder, part.c_str(), 0777) != 0 && errno != EEXIST) {
      CloseKeepingErrno(folder);
      return -1;
    }
    int next = ::openat(folder, part.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    CloseKeepingErrno(folder);
    folder = next;
  }
  return folder;
}

std::string ProcPath(int fd) { return "/proc/self/fd/" + std::to_string(fd); }

// An anonymous file in `folder`, or -1 where the file system (or a process
// without /proc) cannot give one and link it in later.
int OpenAnonymous(int folder, mode_t mode) {
  static const bool procMounted = ::access("/proc/self/fd", X_OK) == 0;
  if (forceNamed || !procMounted) return -1;
  return ::openat(folder, ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, mode & 0777);
}

// A named temporary in `folder`, made with O_EXCL so that nothing that
// stood there is ever taken for it.
int OpenNamed(int folder, mode_t mode, std::string& name) {
  for (int attempt = 0; attempt < 100; ++attempt) {
    name = NewTemporaryName();
    int file = ::openat(folder, name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode & 0777);
    if (file >= 0 || errno != EEXIST) {
      // Held while it is open, a second guard beside its name: a cleaner
      // passes a held file by. Kept closed for a batch of replacements, it
      // is judged by its name alone, which only a gone process's fits.
      if (file >= 0) ::flock(file, LOCK_EX | LOCK_NB);
      return file;
    }
  }
  return -1;
}

std::vector<std::string> NamesIn(int folder) {
  std::vector<std::string> names;
  int listed = ::dup(folder);
  DIR* listing = listed >= 0 ? ::fdopendir(listed) : nullptr;
  if (listing == nullptr) {
    if (listed >= 0) ::close(listed);
    return names;
  }
  while (dirent* item = ::readdir(listing)) {
    if (NamesTemporaryOfAGoneProcess(item->d_name)) names.emplace_back(item->d_name);
  }
  ::closedir(listing);
  return names;
}

// Removes the temporary `name` in `folder` when it is a plain file that no
// process holds, or a link (which nobody holds). Only plain files are
// opened: opening a device can act on it.
void RemoveWhenUnheld(int folder, const std::string& name) {
  struct stat before {};
  if (::fstatat(folder, name.c_str(), &before, AT_SYMLINK_NOFOLLOW) != 0) return;
  if (S_ISLNK(before.st_mode)) ::unlinkat(folder, name.c_str(), 0);
  if (!S_ISREG(before.st_mode)) return;
  int file = ::openat(folder, name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (file < 0) return;
  struct stat opened {};
  if (::fstat(file, &opened) == 0 && opened.st_ino == before.st_ino && opened.st_dev == before.st_dev &&
      ::flock(file, LOCK_EX | LOCK_NB) == 0) {
    ::unlinkat(folder, name.c_str(), 0);
  }
  ::close(file);
}

}  // namespace

std::error_code RenameNoReplace(int folder, const std::string& from, const std::string& to) {
  if (::renameat2(folder, from.c_str(), folder, to.c_str(), RENAME_NOREPLACE) == 0) return {};
  if (errno != EINVAL && errno != ENOSYS) return LastError();
  // The file system cannot refuse to replace within a rename: a hard link
  // can, where there are hard links.
  if (::linkat(folder, from.c_str(), folder, to.c_str(), 0) == 0) {
    ::unlinkat(folder, from.c_str(), 0);
    return {};
  }
  if (errno != EPERM && errno != EOPNOTSUPP) return LastError();
  struct stat existing {};
  if (::fstatat(folder, to.c_str(), &existing, AT_SYMLINK_NOFOLLOW) == 0) return std::make_error_code(std::errc::file_exists);
  if (::renameat(folder, from.c_str(), folder, to.c_str()) != 0) return LastError();
  return {};
}

void ForceNamedTemporaries(bool force) { forceNamed = force; }

std::shared_ptr<StagingFolder> StagingFolder::Open(const fs::path& root, const fs::path& relative,
                                                   std::error_code& error) {
  return Held(OpenFolder(root, relative, true), error);
}

std::shared_ptr<StagingFolder> StagingFolder::Find(const fs::path& root, const fs::path& relative,
                                                   std::error_code& error) {
  return Held(OpenFolder(root, relative, false), error);
}

std::shared_ptr<StagingFolder> StagingFolder::Held(int folder, std::error_code& error) {
  if (folder < 0) {
    error = LastError();
    return nullptr;
  }
  error.clear();
  return std::shared_ptr<StagingFolder>(new StagingFolder(folder));
}

StagingFolder::~StagingFolder() { ::close(fd_); }

std::unique_ptr<StagedFile> StagedFile::Create(std::shared_ptr<StagingFolder> folder, mode_t mode,
                                               std::error_code& error) {
  std::string name;
  int file = OpenAnonymous(folder->fd(), mode);
  if (file < 0) file = OpenNamed(folder->fd(), mode, name);
  if (file < 0) {
    error = LastError();
    return nullptr;
  }
  error.clear();
  return std::unique_ptr<StagedFile>(new StagedFile(std::move(folder), file, std::move(name)));
}

StagedFile::StagedFile(std::shared_ptr<StagingFolder> folder, int file, std::string temporaryName)
    : holder_(std::move(folder)), folder_(holder_->fd()), file_(file), temporaryName_(std::move(temporaryName)) {}

StagedFile::~StagedFile() {
  if (file_ >= 0) ::close(file_);
  if (!placed_ && !temporaryName_.empty()) ::unlinkat(folder_, temporaryName_.c_str(), 0);
}

std::error_code StagedFile::Write(const void* data, std::size_t size, std::int64_t offset) {
  const char* bytes = static_cast<const char*>(data);
  while (size > 0) {
    ssize_t written = ::pwrite(file_, bytes, size, offset);
    if (written < 0) {
      if (errno == EINTR) continue;
      return LastError();
    }
    bytes += written;
    size -= static_cast<std::size_t>(written);
    offset += written;
    if (offset > end_) end_ = offset;
  }
  return {};
}

std::error_code StagedFile::Finish(std::optional<std::int64_t> size, std::optional<timespec> modified) {
  if (size && end_ < *size && ::ftruncate(file_, *size) != 0) return LastError();
  if (modified) {
    // The time is no part of the data: a file system that keeps none of
    // its own still gets the whole file.
    const timespec times[2] = {{0, UTIME_OMIT}, *modified};
    ::futimens(file_, times);
  }
  return {};
}

void StagedFile::StartWriteback() { ::sync_file_range(file_, 0, 0, SYNC_FILE_RANGE_WRITE); }

std::error_code StagedFile::CloseFile() {
  // Some file systems report a lost write only here.
  int result = ::close(file_);
  file_ = -1;
  return result == 0 ? std::error_code() : LastError();
}

std::error_code StagedFile::LinkAnonymousAs(const std::string& name) {
  if (::linkat(AT_FDCWD, ProcPath(file_).c_str(), folder_, name.c_str(), AT_SYMLINK_FOLLOW) != 0) return LastError();
  return {};
}

std::error_code StagedFile::PlaceNew(const std::string& name) {
  if (temporaryName_.empty()) {
    if (std::error_code error = LinkAnonymousAs(name)) return error;
    placed_ = true;
    return CloseFile();
  }
  // Still open, the file can yet wait for a batch when the name is taken.
  if (std::error_code error = RenameNoReplace(folder_, temporaryName_, name)) return error;
  placed_ = true;
  return CloseFile();
}

std::error_code StagedFile::KeepUnderTemporaryName(std::string& name) {
  if (temporaryName_.empty()) {
    std::error_code error;
    for (int attempt = 0; attempt < 100; ++attempt) {
      name = NewTemporaryName();
      error = LinkAnonymousAs(name);
      if (error != std::errc::file_exists) break;
    }
    if (error) return error;
    temporaryName_ = name;
  }
  name = temporaryName_;
  if (std::error_code error = CloseFile()) return error;
  placed_ = true;
  return {};
}

void StagedFile::RemoveStale(const fs::path& root, const fs::path& folder) {
  int opened = OpenFolder(root, folder, false);
  if (opened < 0) return;
  for (const std::string& name : NamesIn(opened)) RemoveWhenUnheld(opened, name);
  ::close(opened);
}

}  // namespace zorvek::archiver
