// Testing and creating folders given as GBK paths.
#pragma once

#include "core/text.h"

namespace zorvek {

// 1 when the path is an existing directory, else 0.
int DirectoryExists(std::string_view path);

// Creates the folder before every "/" and then the whole path, ignoring the
// single failures; 1 when the directory exists afterwards. A path of fewer
// than three characters creates nothing.
int CreateDirectoryTree(std::string_view path);

}  // namespace zorvek
