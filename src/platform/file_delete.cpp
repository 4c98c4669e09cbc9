/*
 * Removes a file or a whole folder tree at a GBK path, converting it to the OS's UTF-8 name first.
 */
#include "platform/file_delete.h"

#include <unistd.h>

#include <filesystem>
#include <system_error>

#include "platform/native_text.h"

namespace zorvek::platform {

bool DeleteFile(std::string_view path) { return ::unlink(NativeFromGbk(path).c_str()) == 0; }

bool DeleteFolderTree(std::string_view path) {
  std::filesystem::path folder(NativeFromGbk(path));
  std::error_code error;
  std::filesystem::remove_all(folder, error);
  // The error from remove_all is ignored, and success is judged by what remains: symlink_status
  // reports a leftover link itself.
  return !std::filesystem::exists(std::filesystem::symlink_status(folder, error));
}

}  // namespace zorvek::platform
