// Texts the installation shows (GBK). The user interface reads the status
// label against kInstallingText to know that an installation is running.
#pragma once

#include "core/text.h"
#include "state/startup_settings.h"

namespace zorvek {

inline constexpr char kRefusedPackageSuffix[] = "rar";
// The background music start-up fetched, below the application-data folder.
inline const Text kMusicFileInAppData = Text(kWorkFolderName) + "/" + kMusicFileName;
inline constexpr char kRarRefusedText[] = "rar安装失败了请手动解压吧！";
inline constexpr char kInstallingText[] = "正在安装";
inline constexpr char kNoSpaceTextStart[] = "错误提示：安装需要";
inline constexpr char kNoSpaceTextMiddle[] = "当前选择位置剩余";
inline constexpr char kNoSpaceTextEnd[] = "\r\n剩余空间不足，请更换安装位置";
inline constexpr char kNoSpaceStatusText[] = "剩余空间不足，请更换安装位置";
inline constexpr char kInstallFailedText[] = "安装失败了请手动解压吧";
inline constexpr char kInstallDoneText[] = "安装完成";
inline constexpr char kPromptDeleteYes[] = "是";
inline constexpr char kDeletePackagePrompt[] = "安装已完成是否删除安装包？";
inline constexpr char kDeletePackageTitle[] = "提示";

}  // namespace zorvek
