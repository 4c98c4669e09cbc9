/*
 * Holds the package open read-only for the object's life and gives either its /proc/self/fd name
 * or the reason opening failed.
 */
#include "archiver/opened_archive.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace zorvek::archiver {

OpenedArchive::OpenedArchive(const std::string& path) : fd_(::open(path.c_str(), O_RDONLY | O_CLOEXEC)) {
  if (fd_ < 0) {
    error_ = std::strerror(errno);
    return;
  }
  path_ = "/proc/self/fd/" + std::to_string(fd_);
}

OpenedArchive::~OpenedArchive() {
  if (fd_ >= 0) ::close(fd_);
}

}  // namespace zorvek::archiver
