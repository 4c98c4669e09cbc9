#include "platform/file_size.h"

#include <sys/stat.h>

#include <algorithm>

#include "platform/native_text.h"

namespace zorvek::platform {

std::optional<std::uint64_t> FileSizeOnDisk(std::string_view path) {
  struct stat info {};
  if (::stat(NativeFromGbk(path).c_str(), &info) != 0) return std::nullopt;
  // Whole blocks would count a plain file's last block in full; the room a
  // file takes is never more than its length, only less when it has holes.
  std::uint64_t allocated = static_cast<std::uint64_t>(info.st_blocks) * 512u;
  return std::min(allocated, static_cast<std::uint64_t>(info.st_size));
}

}  // namespace zorvek::platform
