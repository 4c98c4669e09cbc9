#include "ui/download_config.h"

#include <sys/stat.h>

#include "platform/native_text.h"
#include "platform/paths.h"
#include "ui/ini_file.h"

namespace zorvek {

namespace {

constexpr const char* kSection = "配置";
constexpr const char* kKey = "下载目录";

}  // namespace

Text DownloadConfigPath() { return platform::AppDataFolder() + "datatemp/downloadconfig.ini"; }

bool DownloadConfigExists() {
  struct stat info {};
  return stat(platform::NativeFromGbk(DownloadConfigPath()).c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

Text ReadSavedDownloadFolder() { return ReadIniValue(DownloadConfigPath(), kSection, kKey); }

bool SaveDownloadFolder(std::string_view folder) { return WriteIniValue(DownloadConfigPath(), kSection, kKey, folder); }

}  // namespace zorvek
