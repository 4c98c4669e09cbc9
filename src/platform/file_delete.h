// Deleting one file.
#pragma once

#include <string_view>

namespace zorvek::platform {

// Removes the file (or link) at `path` (GBK); false when nothing was removed.
// A folder is never removed here.
bool DeleteFile(std::string_view path);

}  // namespace zorvek::platform
