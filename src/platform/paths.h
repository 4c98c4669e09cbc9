// Well-known folders, with a trailing "/": as GBK texts, or as the OS names
// them (UTF-8) where the name says Native.
#pragma once

#include <string>
#include <vector>

namespace zorvek::platform {

// `folder` ending in "/" (one is added only where it is missing).
std::string WithSlash(std::string folder);

// The user's home folder: $HOME, else the password database's, with
// trailing "/".
std::string NativeHomeFolder();

// The folder of the running executable (/proc/self/exe), with trailing "/".
std::string ProgramFolder();
std::string NativeProgramFolder();

// The per-user application-data folder: $XDG_DATA_HOME or ~/.local/share,
// with trailing "/".
std::string AppDataFolder();

// The user's download folders, best first: $XDG_DOWNLOAD_DIR, else the one
// that xdg-user-dirs names in $XDG_CONFIG_HOME/user-dirs.dirs (or
// ~/.config/user-dirs.dirs; often localised, "~/下载"), when either names
// one; then ~/Downloads. None need exist yet.
std::vector<std::string> NativeUserDownloadFolders();

}  // namespace zorvek::platform
