/*
 * Keeps the download folder in an INI file in the working folder. Each call builds the path again
 * and touches the file, so nothing is cached between calls.
 */
#include "ui/download_config.h"

#include "app/work_folder.h"
#include "platform/whole_file.h"
#include "ui/ini_file.h"

namespace zorvek {

namespace {

constexpr const char* kSection = "配置";
constexpr const char* kKey = "下载目录";

}  // namespace

Text DownloadConfigPath() { return WorkFilePath("downloadconfig.ini"); }

bool DownloadConfigExists() { return platform::FileExists(DownloadConfigPath()); }

Text ReadSavedDownloadFolder() { return ReadIniValue(DownloadConfigPath(), kSection, kKey); }

// Returns the INI writer's success; the start button ignores it.
bool SaveDownloadFolder(std::string_view folder) { return WriteIniValue(DownloadConfigPath(), kSection, kKey, folder); }

}  // namespace zorvek
