#include "ui/unusable_folder_name.h"

namespace zorvek {

namespace {

constexpr char kUnusableFolderNameText[] = "文件夹名称含有无法识别的字符，请选择其他文件夹";

}  // namespace

// The error box of an earlier download and the button of an install prompt
// may still be set on the popup: neither may cover or answer this prompt.
void ShowUnusableFolderName(platform::WindowControls& controls) {
  controls.SetVisible("窗口EX2", true);
  controls.SetVisible("编辑框EX2", false);
  controls.SetVisible("信息框_内容", true);
  controls.SetText("信息框_内容", kUnusableFolderNameText);
  controls.SetVisible("安装错误按钮", false);
  controls.SetVisible("按钮EX1", true);
}

}  // namespace zorvek
