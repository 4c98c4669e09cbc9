#include "archiver/staged_file.h"

#include <errno.h>
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <random>
#include <string_view>
#include <vector>

namespace zorvek::archiver {

namespace fs = std::filesystem;

namespace {

std::error_code LastError() { return {errno, std::generic_category()}; }

// Opens `name` in `folder` as a folder, refusing a link.
int OpenFolderIn(int folder, const char* name) {
  return ::openat(folder, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
}

// The folder `relative` below `root`, made step by step when `make`; -1
// with errno set when a step is a link or a file, or cannot be made.
int OpenFolder(const fs::path& root, const fs::path& relative, bool make) {
  int folder = ::open(root.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  for (const fs::path& part : relative) {
    if (folder < 0) break;
    if (make && ::mkdirat(folder, part.c_str(), 0777) != 0 && errno != EEXIST) {
      int saved = errno;
      ::close(folder);
      errno = saved;
      return -1;
    }
    int next = OpenFolderIn(folder, part.c_str());
    int saved = errno;
    ::close(folder);
    errno = saved;
    folder = next;
  }
  return folder;
}

// Temporaries are named ".extracting-" and eight lowercase hexadecimal
// digits; a running extraction holds a lock on each of its own.
constexpr std::string_view kTemporaryPrefix = ".extracting-";
constexpr std::size_t kTemporaryDigits = 8;

std::string TemporaryName() {
  static std::atomic<unsigned> counter{std::random_device{}()};
  char name[32];
  std::snprintf(name, sizeof name, "%s%08x", kTemporaryPrefix.data(), counter.fetch_add(0x9E3779B9u));
  return name;
}

bool IsTemporaryName(std::string_view name) {
  return name.size() == kTemporaryPrefix.size() + kTemporaryDigits &&
         name.substr(0, kTemporaryPrefix.size()) == kTemporaryPrefix &&
         name.find_first_not_of("0123456789abcdef", kTemporaryPrefix.size()) == std::string_view::npos;
}

std::vector<std::string> TemporaryNamesIn(int folder) {
  std::vector<std::string> names;
  int listed = ::dup(folder);
  DIR* listing = listed >= 0 ? ::fdopendir(listed) : nullptr;
  if (listing == nullptr) {
    if (listed >= 0) ::close(listed);
    return names;
  }
  while (dirent* item = ::readdir(listing)) {
    if (IsTemporaryName(item->d_name)) names.emplace_back(item->d_name);
  }
  ::closedir(listing);
  return names;
}

// Removes the temporary `name` in `folder` when it is a plain file that no
// running extraction holds. Only plain files are opened: opening a device
// can act on it.
void RemoveWhenStale(int folder, const std::string& name) {
  struct stat before {};
  if (::fstatat(folder, name.c_str(), &before, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(before.st_mode)) return;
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

std::unique_ptr<StagedFile> StagedFile::Create(const fs::path& root, const fs::path& relative, mode_t mode,
                                               std::error_code& error) {
  int folder = OpenFolder(root, relative.parent_path(), true);
  if (folder < 0) {
    error = LastError();
    return nullptr;
  }
  for (int attempt = 0; attempt < 100; ++attempt) {
    std::string name = TemporaryName();
    int file = ::openat(folder, name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode & 0777);
    if (file >= 0) {
      // Held while the data is written: another extraction's cleaning
      // passes the file by.
      ::flock(file, LOCK_EX);
      error.clear();
      return std::unique_ptr<StagedFile>(new StagedFile(folder, file, name, relative.filename().string()));
    }
    if (errno != EEXIST) break;
  }
  error = LastError();
  ::close(folder);
  return nullptr;
}

StagedFile::StagedFile(int folder, int file, std::string temporaryName, std::string finalName)
    : folder_(folder), file_(file), temporaryName_(std::move(temporaryName)), finalName_(std::move(finalName)) {}

StagedFile::~StagedFile() {
  if (file_ >= 0) ::close(file_);
  if (!placed_) ::unlinkat(folder_, temporaryName_.c_str(), 0);
  ::close(folder_);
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
  }
  return {};
}

std::error_code StagedFile::Close(std::optional<std::int64_t> size, std::optional<timespec> modified) {
  std::error_code error;
  struct stat info {};
  if (size && ::fstat(file_, &info) == 0 && info.st_size < *size && ::ftruncate(file_, *size) != 0) {
    error = LastError();
  }
  if (!error && modified) {
    // The time is no part of the data: a file system that keeps none of
    // its own still gets the whole file.
    const timespec times[2] = {{0, UTIME_OMIT}, *modified};
    ::futimens(file_, times);
  }
  // A file that stands under the destination name is replaced only by data
  // already on the disk, so that a crash right after the rename cannot leave
  // the user an empty file in place of the one they had. New files skip
  // this: nothing is lost with them, and a sync per file would tie an
  // installation of thousands of files to the disk's latency.
  struct stat existing {};
  if (!error && ::fstatat(folder_, finalName_.c_str(), &existing, AT_SYMLINK_NOFOLLOW) == 0 &&
      ::fdatasync(file_) != 0) {
    error = LastError();
  }
  // Some file systems report a lost write only here.
  if (::close(file_) != 0 && !error) error = LastError();
  file_ = -1;
  return error;
}

std::error_code StagedFile::RenameOver() {
  if (::renameat(folder_, temporaryName_.c_str(), folder_, finalName_.c_str()) != 0) return LastError();
  placed_ = true;
  return {};
}

void StagedFile::RemoveStale(const fs::path& root, const fs::path& folder) {
  int opened = OpenFolder(root, folder, false);
  if (opened < 0) return;
  for (const std::string& name : TemporaryNamesIn(opened)) RemoveWhenStale(opened, name);
  ::close(opened);
}

}  // namespace zorvek::archiver
