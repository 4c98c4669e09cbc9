#include "platform/folders.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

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

// "/" is never the trail byte of a GBK character, so a byte walk finds
// every separator. A name past the system's limits is never made, but the
// folders above it would be: those go again.
bool MakeWritableFolder(std::string_view path) {
  std::vector<std::string> made;
  for (std::size_t end = 1; end <= path.size(); ++end) {
    if (end < path.size() && path[end] != '/') continue;
    const std::string_view folder = path.substr(0, end);
    if (!IsDirectory(folder) && MakeDirectory(folder)) made.push_back(NativeFromGbk(folder));
  }
  if (IsWritableFolder(path)) return true;
  for (auto folder = made.rbegin(); folder != made.rend(); ++folder) rmdir(folder->c_str());
  return false;
}

}  // namespace zorvek::platform
