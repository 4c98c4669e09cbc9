#include "core/directory_tree.h"

#include "core/code_page.h"
#include "platform/folders.h"

namespace zorvek {

namespace {

// Units of the UTF-16 form with its terminator: three characters make 8.
constexpr std::size_t kShortestTreeBytes = 8;

// "/" is never the trail byte of a GBK character, so a byte walk finds
// every separator. The prefix before a leading "/" is empty and skipped.
void CreateDirectoryPrefixes(std::string_view path) {
  for (std::size_t i = 1; i < path.size(); ++i) {
    if (path[i] == '/') platform::MakeDirectory(path.substr(0, i));
  }
  platform::MakeDirectory(path);
}

}  // namespace

int DirectoryExists(std::string_view path) { return platform::IsDirectory(path) ? 1 : 0; }

int CreateDirectoryTree(std::string_view path) {
  if (TextToUtf16Bytes(path).size() >= kShortestTreeBytes) CreateDirectoryPrefixes(path);
  return DirectoryExists(path);
}

}  // namespace zorvek
