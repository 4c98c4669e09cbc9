// The package as an extraction first opened it. Every reading of it in the
// extraction (its entries, the check of its stream beside them, a pass over
// its headers, the bytes of a zip name) opens it again through path(): a
// name of this very file, with an offset of its own for each reading, which
// another program's rename of a file over the package's name does not reach.
// So a verdict on the package is always on the bytes that are installed.
#pragma once

#include <string>

namespace zorvek::archiver {

class OpenedArchive {
 public:
  // Opens the file at `path` (native).
  explicit OpenedArchive(const std::string& path);
  ~OpenedArchive();
  OpenedArchive(const OpenedArchive&) = delete;
  OpenedArchive& operator=(const OpenedArchive&) = delete;

  // Why the file could not be opened; empty when it is open.
  const std::string& error() const { return error_; }
  // The file's name under /proc/self/fd while it is open (empty when it is
  // not): each opening of it gives a new open file of the same file.
  const std::string& path() const { return path_; }

 private:
  int fd_;
  std::string path_;
  std::string error_;
};

}  // namespace zorvek::archiver
