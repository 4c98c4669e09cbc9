/*
 * Copies the bytes into an anonymous memfd owned by the object; if any step fails, the descriptor
 * is closed and fd_ stays -1.
 */
#include "platform/memory_file.h"

#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>

#include "platform/whole_file.h"

namespace zorvek::platform {

MemoryFile::MemoryFile(std::string_view bytes) {
  int fd = memfd_create("zorvek", MFD_CLOEXEC);
  if (fd < 0) return;
  bool written = fchmod(fd, S_IRUSR | S_IWUSR) == 0 &&
                 WriteAllTo(fd, {reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()});
  // Rewinds so that a reader given the descriptor starts at the first byte.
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
