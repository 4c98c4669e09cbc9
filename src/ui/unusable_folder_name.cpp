/*
 * Shows the unusable-folder-name prompt in the popup's message box, with the plain closing button.
 */
#include "ui/unusable_folder_name.h"

#include "ui/popup_panel.h"

namespace zorvek {

namespace {

constexpr char kUnusableFolderNameText[] = "文件夹名称含有无法识别的字符，请选择其他文件夹";

}  // namespace

void ShowUnusableFolderName(platform::WindowControls& controls) {
  ShowPopupMessage(controls, kUnusableFolderNameText, PopupButton::kClose);
}

}  // namespace zorvek
