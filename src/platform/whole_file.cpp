/*
 * Reads and writes whole files named by GBK paths. Writes are staged in a fresh "<target>.tmp",
 * and Commit closes that file and renames it over the target. A StagedFile dropped without a
 * successful Commit removes its temporary.
 */
#include "platform/whole_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include <cstdio>
#include <fstream>
#include <iterator>

#include "platform/native_text.h"

namespace zorvek::platform {

bool WriteAllTo(int fd, std::span<const std::uint8_t> bytes) {
  while (!bytes.empty()) {
    ssize_t wrote = ::write(fd, bytes.data(), bytes.size());
    if (wrote < 0 && errno == EINTR) continue;
    // A write of zero bytes counts as failure, so the loop cannot spin without progress.
    if (wrote <= 0) return false;
    bytes = bytes.subspan(static_cast<std::size_t>(wrote));
  }
  return true;
}

bool FileExists(std::string_view path) {
  struct stat info {};
  return stat(NativeFromGbk(path).c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

std::optional<std::string> ReadWholeFile(std::string_view path) {
  std::ifstream file(NativeFromGbk(path), std::ios::binary);
  if (!file) return std::nullopt;
  std::string content((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  // Only bad() marks a read error here; reaching the end of the file is not one.
  if (file.bad()) return std::nullopt;
  return content;
}

bool WriteWholeFile(std::string_view path, std::span<const std::uint8_t> bytes) {
  StagedFile file(path);
  return file.Append(bytes) && file.Commit();
}

StagedFile::StagedFile(std::string_view path) : target_(NativeFromGbk(path)), temporary_(target_ + ".tmp") {
  // The temporary is made afresh, never opened through a link or over what
  // an earlier write left under its name; the rename then replaces the
  // name itself, a link standing there included, never its target.
  ::unlink(temporary_.c_str());
  fd_ = ::open(temporary_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
  staged_ = fd_ >= 0;
}

StagedFile::~StagedFile() {
  if (fd_ >= 0) ::close(fd_);
  if (staged_) ::unlink(temporary_.c_str());
}

bool StagedFile::Append(std::span<const std::uint8_t> bytes) {
  if (fd_ < 0) return false;
  if (WriteAllTo(fd_, bytes)) return true;
  ::close(fd_);
  fd_ = -1;
  // Once a write fails, fd_ is -1, so later Append and Commit calls return false, and the
  // destructor still unlinks the temporary.
  return false;
}

bool StagedFile::Commit() {
  if (fd_ < 0) return false;
  bool closed = ::close(fd_) == 0;
  fd_ = -1;
  // The rename waits for a successful close. On any failure staged_ stays true, and the destructor
  // removes the temporary.
  if (!closed || std::rename(temporary_.c_str(), target_.c_str()) != 0) return false;
  staged_ = false;
  return true;
}

}  // namespace zorvek::platform
