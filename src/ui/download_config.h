// The settings file "downloadconfig.ini" in the working folder: section
// "配置", key "下载目录", the download folder the user last started with.
#pragma once

#include <string_view>

#include "core/text.h"

namespace zorvek {

// The file's path (GBK): the application-data folder, "datatemp/", the name.
Text DownloadConfigPath();

bool DownloadConfigExists();

// The saved folder; empty when the file or the key is missing.
Text ReadSavedDownloadFolder();

bool SaveDownloadFolder(std::string_view folder);

}  // namespace zorvek
