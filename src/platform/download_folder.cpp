#include "platform/download_folder.h"

#include "platform/folders.h"
#include "platform/paths.h"

namespace zorvek::platform {

std::string DefaultDownloadFolder(std::string_view programFolder) {
  if (!IsWritableFolder(programFolder)) return UserDownloadFolder();
  return WithSlash(std::string(programFolder));
}

std::string DefaultDownloadFolder() { return DefaultDownloadFolder(ProgramFolder()); }

}  // namespace zorvek::platform
