// Deleting a file, or a folder with everything in it.
#pragma once

#include <string_view>

namespace zorvek::platform {

// Removes the file (or link) at `path` (GBK); false when nothing was removed.
// A folder is never removed here.
bool DeleteFile(std::string_view path);

// Removes the folder at `path` (GBK) with everything in it; links inside are
// removed, never followed, so nothing outside the folder is touched. True
// when the folder is gone afterwards.
bool DeleteFolderTree(std::string_view path);

}  // namespace zorvek::platform
