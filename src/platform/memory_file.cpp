#include "platform/memory_file.h"

#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace zorvek::platform {

MemoryFile::MemoryFile(std::string_view bytes) {
  int fd = memfd_create("zorvek", MFD_CLOEXEC);
  if (fd < 0) return;
  bool written = fchmod(fd, S_IRUSR | S_IWUSR) == 0;
  for (std::size_t done = 0; written && done < bytes.size();) {
    ssize_t count = write(fd, bytes.data() + done, bytes.size() - done);
    if (count < 0 && errno == EINTR) continue;
    written = count > 0;
    if (written) done += static_cast<std::size_t>(count);
  }
  if (!written || lseek(fd, 0, SEEK_SET) != 0) {
    close(fd);
    return;
  }
  fd_ = fd;
}

MemoryFile::~MemoryFile() {
  if (fd_ >= 0) close(fd_);
}

}  // namespace zorvek::platform
