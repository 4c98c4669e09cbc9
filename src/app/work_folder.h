// The working folder "datatemp" in the per-user application-data folder: the
// engine and its archive, the background music and the settings file live
// there. Every path is formed anew from the application-data folder, so a
// change of that folder (tests give each run its own) is followed at once.
#pragma once

#include <string_view>

#include "core/text.h"
#include "state/startup_settings.h"

namespace zorvek {

// The folder itself, without a trailing "/".
Text WorkFolder();

// A file in the folder: the application-data folder, "datatemp/", `name`.
Text WorkFilePath(std::string_view name);

// The lock file of the folder's copy of the program (see single_copy.h):
// beside the folder, not in it, for the folder is deleted at times.
Text WorkFolderLockPath();

// Removes the folder with everything in it; true when it is gone afterwards.
bool DeleteWorkFolder();

}  // namespace zorvek
