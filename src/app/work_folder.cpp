/*
 * Forms the working folder's paths from the application-data folder on every call, and deletes
 * that folder.
 */
#include "app/work_folder.h"

#include "platform/file_delete.h"
#include "platform/paths.h"

namespace zorvek {

Text WorkFolder() { return platform::AppDataFolder() + kWorkFolderName; }

Text WorkFilePath(std::string_view name) { return WorkFolder() + "/" + Text(name); }

// A sibling of the folder, named after it.
Text WorkFolderLockPath() { return WorkFolder() + ".lock"; }

bool DeleteWorkFolder() { return platform::DeleteFolderTree(WorkFolder()); }

}  // namespace zorvek
