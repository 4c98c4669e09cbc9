/*
 * Checks the folder typed into 下载目录 through the platform's folder parser. An accepted folder is
 * written back into the box and returned; each kind of fault instead shows its own popup text with
 * the closing button. DownloadFolderTakesFiles is the later step, refusing a folder that the
 * platform cannot make writable.
 */
#include "ui/typed_download_folder.h"

#include "platform/folders.h"
#include "platform/typed_folder.h"
#include "ui/popup_panel.h"
#include "ui/unusable_folder_name.h"

namespace zorvek {

namespace {

constexpr char kNotAbsoluteText[] = "下载目录须是以“/”或“~/”开头的完整路径，请重新填写";
constexpr char kBackslashText[] = "下载目录不能含有“\\”，文件夹之间请用“/”分隔";
constexpr char kUnwritableTextStart[] = "无法在下载目录“";
constexpr char kUnwritableTextEnd[] = "”中写入文件，请选择其他文件夹";

void ShowRefusal(platform::WindowControls& controls, const Text& text) {
  ShowPopupMessage(controls, text, PopupButton::kClose);
}

}  // namespace

std::optional<Text> TakeTypedDownloadFolder(platform::WindowControls& controls) {
  const platform::TypedFolder typed = platform::FolderOfTypedText(controls.Text("下载目录"));
  switch (typed.fault) {
    case platform::TypedFolderFault::kNone:
      // The parsed form is written back, so every later reader of the box sees the same folder
      // that is returned here.
      controls.SetText("下载目录", typed.folder);
      return typed.folder;
    case platform::TypedFolderFault::kNotAbsolute:
      ShowRefusal(controls, kNotAbsoluteText);
      break;
    case platform::TypedFolderFault::kBackslash:
      ShowRefusal(controls, kBackslashText);
      break;
    case platform::TypedFolderFault::kHomeUnnamable:
      ShowUnusableFolderName(controls);
      break;
  }
  return std::nullopt;
}

bool DownloadFolderTakesFiles(platform::WindowControls& controls, const Text& folder) {
  if (platform::MakeWritableFolder(folder)) return true;
  ShowRefusal(controls, kUnwritableTextStart + folder + kUnwritableTextEnd);
  return false;
}

}  // namespace zorvek
