#include "platform/folders.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "platform/native_text.h"
#include "platform/paths.h"

namespace zorvek::platform {

bool IsDirectory(std::string_view path) {
  if (path.empty()) return false;
  struct stat info {};
  return stat(NativeFromGbk(path).c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

PathEntry EntryAt(std::string_view path) {
  struct stat info {};
  if (lstat(NativeFromGbk(path).c_str(), &info) != 0) return PathEntry::kNothing;
  if (S_ISLNK(info.st_mode)) return PathEntry::kLink;
  return S_ISDIR(info.st_mode) ? PathEntry::kFolder : PathEntry::kOther;
}

bool MakeDirectory(std::string_view path) {
  if (path.empty()) return false;
  return mkdir(NativeFromGbk(path).c_str(), 0755) == 0;
}

bool IsWritableFolder(std::string_view path) {
  if (!IsDirectory(path)) return false;
  std::string probe = WithSlash(NativeFromGbk(path)) + ".write-test-XXXXXX";
  int fd = mkstemp(probe.data());
  if (fd < 0) return false;
  close(fd);
  unlink(probe.c_str());
  return true;
}

}  // namespace zorvek::platform
