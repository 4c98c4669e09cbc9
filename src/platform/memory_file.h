// A file that lives in memory alone: it has no name in any folder, so what it
// holds is never on the disk, and it is gone once the last process that holds
// it has closed it or ended, however it ended.
#pragma once

#include <string_view>

namespace zorvek::platform {

class MemoryFile {
 public:
  // Holds `bytes`, read from the start, by this user alone. Programs started
  // meanwhile do not get it unless a SpawnRequest passes it.
  explicit MemoryFile(std::string_view bytes);
  ~MemoryFile();
  MemoryFile(const MemoryFile&) = delete;
  MemoryFile& operator=(const MemoryFile&) = delete;

  // Its descriptor; -1 when it could not be made.
  int Descriptor() const { return fd_; }

 private:
  int fd_ = -1;
};

}  // namespace zorvek::platform
