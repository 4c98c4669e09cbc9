#include <optional>

#include "platform/download_folder.h"
#include "platform/qt/folder_chooser.h"
#include "ui/download_config.h"
#include "ui/main_window.h"
#include "ui/main_window_pages.h"
#include "ui/popup_panel.h"
#include "ui/unusable_folder_name.h"
#include "ui/window_handlers.h"

namespace zorvek {

namespace {

constexpr char kDownloadButtonText[] = "开始下载";
constexpr char kInstallButtonText[] = "开始安装";

// The folder last started with; before the first download the program's own
// folder, or the user's download folder when the program's is not writable,
// and empty when GBK can name none of them.
void OpenLocationPage() {
  platform::WindowControls& controls = MainWindowControls();
  controls.SetPage("选择夹EX1", kLocationPage);
  controls.SetText("下载目录", DownloadConfigExists() ? ReadSavedDownloadFolder() : platform::DefaultDownloadFolder());
}

// False when the chosen folder's name cannot be used; the box is then left
// empty, so that folder is never started with. A new choice answers what the
// popup said over the folder box; a refusal of this one shows it again.
bool ChooseFolderInto(const char* title, const char* folderBox) {
  platform::WindowControls& controls = MainWindowControls();
  std::optional<Text> folder = platform::ChooseFolder(controls.Window(), title);
  controls.SetText(folderBox, folder.value_or(Text()));
  controls.SetVisible("窗口EX2", false);
  controls.SetVisible("按钮EX2", true);
  return folder.has_value();
}

void EndWithSlash(const char* folderBox) {
  platform::WindowControls& controls = MainWindowControls();
  Text folder = controls.Text(folderBox);
  if (!folder.empty() && folder.back() != '/') controls.AppendText(folderBox, "/");
}

// An empty folder cannot be started with: say so and take the button away
// until a folder is chosen. The popup closes as any message does, also in
// install mode, where the completion prompt took its button away.
void RefuseEmptyFolder(const char* folderBox) {
  platform::WindowControls& controls = MainWindowControls();
  if (!controls.Text(folderBox).empty()) return;
  ShowPopupMessage(controls, "目录无效", PopupButton::kClose);
  controls.SetVisible("按钮EX2", false);
}

// As for an empty folder, the button stays away until another is chosen.
void RefuseUnusableFolderName() {
  platform::WindowControls& controls = MainWindowControls();
  ShowUnusableFolderName(controls);
  controls.SetVisible("按钮EX2", false);
}

}  // namespace

void OnCustomInstallLabelClicked() { OpenLocationPage(); }

void OnInstallButtonClicked() { OpenLocationPage(); }

void OnBackButtonClicked() { MainWindowControls().SetPage("选择夹EX1", kStartPage); }

void OnBrowseButtonClicked() {
  const Text mode = MainWindowControls().Text("按钮EX2");
  bool nameUsable = true;
  if (mode == kDownloadButtonText) nameUsable = ChooseFolderInto("选择下载目录", "下载目录");
  if (mode == kInstallButtonText) nameUsable = ChooseFolderInto("选择安装目录", "安装目录");
  // Both boxes, whichever is shown: the hidden one is used later too.
  EndWithSlash("下载目录");
  EndWithSlash("安装目录");
  if (!nameUsable) {
    RefuseUnusableFolderName();
    return;
  }
  if (mode == kDownloadButtonText) RefuseEmptyFolder("下载目录");
  if (mode == kInstallButtonText) RefuseEmptyFolder("安装目录");
}

}  // namespace zorvek
