// Folder tests and creation on GBK paths.
#pragma once

#include <string_view>

namespace zorvek::platform {

// True when `path` names an existing directory (links to one included).
bool IsDirectory(std::string_view path);

// What stands at `path` itself, links not followed.
enum class PathEntry { kNothing, kFolder, kLink, kOther };
PathEntry EntryAt(std::string_view path);

// Creates the one directory `path` (mode 0755 before the umask); false when
// it could not be made, an existing one included.
bool MakeDirectory(std::string_view path);

// True when a file can be made in the directory `path`: tried with a
// throw-away file, which also answers for read-only file systems and for
// root, whom the permission bits do not stop.
bool IsWritableFolder(std::string_view path);

// Makes the folder `path` and whatever it lacks above it, then tells as
// IsWritableFolder does. When the answer is no, the folders it made are
// removed again (only while empty), so a refused folder leaves nothing.
bool MakeWritableFolder(std::string_view path);

}  // namespace zorvek::platform
