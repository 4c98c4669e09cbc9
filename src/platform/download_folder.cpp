#include "platform/download_folder.h"

#include <optional>

#include "platform/folders.h"
#include "platform/native_text.h"
#include "platform/paths.h"

namespace zorvek::platform {

// Each candidate must convert to GBK exactly: a character that GBK cannot
// represent would come back as "?", naming another folder that the download
// would then make.
std::string DefaultDownloadFolder(std::string_view programFolder) {
  std::optional<std::string> program = ExactGbkFromNative(programFolder);
  if (program && IsWritableFolder(*program)) return WithSlash(*program);
  for (const std::string& candidate : NativeUserDownloadFolders()) {
    if (std::optional<std::string> folder = ExactGbkFromNative(candidate)) return *folder;
  }
  return {};
}

std::string DefaultDownloadFolder() { return DefaultDownloadFolder(NativeProgramFolder()); }

}  // namespace zorvek::platform
