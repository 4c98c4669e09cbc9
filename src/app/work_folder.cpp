#include "app/work_folder.h"

#include "platform/file_delete.h"
#include "platform/paths.h"

namespace zorvek {

Text WorkFolder() { return platform::AppDataFolder() + kWorkFolderName; }

Text WorkFilePath(std::string_view name) { return WorkFolder() + "/" + Text(name); }

bool DeleteWorkFolder() { return platform::DeleteFolderTree(WorkFolder()); }

}  // namespace zorvek
