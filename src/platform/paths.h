// Well-known folders, as GBK texts with a trailing "/".
#pragma once

#include <string>

namespace zorvek::platform {

// The folder of the running executable (/proc/self/exe), with trailing "/".
std::string ProgramFolder();

// The per-user application-data folder: $XDG_DATA_HOME or ~/.local/share,
// with trailing "/".
std::string AppDataFolder();

}  // namespace zorvek::platform
