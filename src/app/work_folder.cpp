#include "app/work_folder.h"

#include <filesystem>
#include <system_error>

#include "platform/native_text.h"
#include "platform/paths.h"

namespace zorvek {

Text WorkFolder() { return platform::AppDataFolder() + kWorkFolderName; }

Text WorkFilePath(std::string_view name) { return WorkFolder() + "/" + Text(name); }

bool DeleteWorkFolder() {
  // remove_all removes links found inside without following them, so
  // nothing outside the folder is touched.
  std::filesystem::path folder(platform::NativeFromGbk(WorkFolder()));
  std::error_code error;
  std::filesystem::remove_all(folder, error);
  return !std::filesystem::exists(folder, error);
}

}  // namespace zorvek
