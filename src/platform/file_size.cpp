#include "platform/file_size.h"

#include <sys/stat.h>

#include "platform/native_text.h"

namespace zorvek::platform {

std::optional<std::uint64_t> FileSizeOnDisk(std::string_view path) {
  struct stat info {};
  if (::stat(NativeFromGbk(path).c_str(), &info) != 0) return std::nullopt;
  return static_cast<std::uint64_t>(info.st_blocks) * 512u;
}

}  // namespace zorvek::platform
