#include "platform/folders.h"

#include <sys/stat.h>

#include "platform/native_text.h"

namespace zorvek::platform {

bool IsDirectory(std::string_view path) {
  if (path.empty()) return false;
  struct stat info {};
  return stat(NativeFromGbk(path).c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

bool MakeDirectory(std::string_view path) {
  if (path.empty()) return false;
  return mkdir(NativeFromGbk(path).c_str(), 0755) == 0;
}

}  // namespace zorvek::platform
