// Well-known folders, as GBK texts with a trailing "/".
#pragma once

#include <string>

namespace zorvek::platform {

// `folder` ending in "/" (one is added only where it is missing).
std::string WithSlash(std::string folder);

// The folder of the running executable (/proc/self/exe), with trailing "/".
std::string ProgramFolder();

// The per-user application-data folder: $XDG_DATA_HOME or ~/.local/share,
// with trailing "/".
std::string AppDataFolder();

// The user's download folder: $XDG_DOWNLOAD_DIR, else the one that
// xdg-user-dirs names in $XDG_CONFIG_HOME/user-dirs.dirs (or
// ~/.config/user-dirs.dirs; often localised, "~/下载"), else ~/Downloads;
// with trailing "/". It need not exist yet.
std::string UserDownloadFolder();

}  // namespace zorvek::platform
