/*
 * Carries out the installer's host interface on the main window. Folder texts are read from its
 * edit boxes, and status, popup, page and timer changes become writes to its named controls.
 * Music, shell, message box, engine shutdown and program end are handed to the platform and app
 * calls. The one static host returned by MainWindowInstallation holds no state of its own. The
 * failure and finished paths stop the archiver-dialog timer that StartExtractDialogTimer armed,
 * and the music box's state property reads 1 while installing and 0 once finished.
 */
#include "ui/main_window_installation.h"

#include <QObject>

#include "app/program_end.h"
#include "engine/engine_requests.h"
#include "platform/qt/message_box.h"
#include "platform/qt/music_player.h"
#include "platform/qt/shell_open.h"
#include "ui/main_window.h"
#include "ui/main_window_handle.h"
#include "ui/main_window_pages.h"

namespace zorvek {

namespace {

// The top that 窗口EX2 is moved to before the not-enough-space popup is shown during installation.
constexpr int kPopupTopWhileInstalling = 207;
// The skinned kit's state flag 17 of the music check box: set while an
// installation runs, cleared when it is done. It changes nothing else here,
// so the box keeps it as a property for whoever looks.
constexpr char kMusicBoxStateProperty[] = "kitStateFlag17";

platform::WindowControls& Controls() { return MainWindowControls(); }

void SetMusicBoxState(int value) {
  // A window without the box is skipped quietly, so installation still goes on.
  if (QObject* box = Controls().Find("选择框EX4")) box->setProperty(kMusicBoxStateProperty, value);
}

class MainWindowInstallationHost final : public InstallationHost {
 public:
  Text DownloadFolder() override { return Controls().Text("下载目录"); }
  Text InstallFolder() override { return Controls().Text("安装目录"); }
  std::uint32_t MainWindowHandle() override { return MainWindowTopHandle(); }

  void ShutdownEngine() override { ShutdownAria2Engine(); }
  void StopMusic() override { platform::Music().Stop(); }
  void PauseMusic() override { platform::Music().Pause(); }
  void OpenWithShell(const Text& path) override { platform::ShellOpen(path); }
  void ShowMessage(const Text& text) override { platform::ShowMessageBox(text); }
  bool AskYesNo(const Text& text, const Text& title) override {
    // Only the Yes result counts as true; any other result from the box is false.
    return platform::ShowMessageBox(text, platform::kMessageBoxYesNo, title) == platform::kMessageResultYes;
  }
  void EndProgram(int exitCode) override { EndProgramRun(exitCode); }

  void ShowInstallingState(const Text& status) override {
    platform::WindowControls& controls = Controls();
    controls.SetText("标签EX10", status);
    // The main window's caption repeats the same status.
    controls.SetText(kMainWindowName, status);
    // The download progress controls are hidden, so only the status label speaks for the
    // installation.
    for (const char* name : {"进度条EX1", "分组框EX2", "标签EX6"}) controls.SetVisible(name, false);
    SetMusicBoxState(1);
    controls.SetVisible("信息框_内容1", false);
    controls.SetVisible("是否自动安装", false);
  }

  void ShowNotEnoughSpace(const Text& popupText, const Text& status) override {
    platform::WindowControls& controls = Controls();
    // The popup is moved before it is shown, so it appears at its installing position.
    controls.SetTop("窗口EX2", kPopupTopWhileInstalling);
    controls.SetVisible("窗口EX2", true);
    // Only the install-error button is left, and it leads to the location page in install mode to
    // pick another folder.
    controls.SetVisible("按钮EX1", false);
    controls.SetVisible("安装错误按钮", true);
    controls.SetVisible("安装目录", true);
    controls.SetVisible("编辑框EX2", false);
    controls.SetVisible("信息框_内容", true);
    controls.SetText("信息框_内容", popupText);
    controls.SetText("标签EX10", status);
  }

  // An extraction that ends before the dialog timer first fires leaves
  // nothing for it to find: without this it would tick every millisecond
  // for the rest of the run.
  static void StopExtractDialogTimer(platform::WindowControls& controls) { controls.SetPeriod("时钟3", 0); }

  // A period of 1 keeps 时钟3 ticking every millisecond until StopExtractDialogTimer sets it back to
  // 0.
  void StartExtractDialogTimer() override { Controls().SetPeriod("时钟3", 1); }

  void ShowInstallFailure(const Text& text) override {
    platform::WindowControls& controls = Controls();
    StopExtractDialogTimer(controls);
    controls.SetVisible("窗口EX2", true);
    controls.SetVisible("安装错误按钮", true);
    controls.SetVisible("安装目录", true);
    controls.SetVisible("编辑框EX2", true);
    // The error box 编辑框EX2 takes the place of the message box in the same spot.
    controls.SetVisible("信息框_内容", false);
    controls.SetText("编辑框EX2", text);
    controls.SetText("标签EX10", text);
  }

  void ShowFinishedPage(const Text& caption) override {
    platform::WindowControls& controls = Controls();
    StopExtractDialogTimer(controls);
    controls.SetText(kMainWindowName, caption);
    controls.SetPage("选择夹EX1", kFinishedPage);
    // The installing flag is cleared and the music box unchecked once the finished page is up.
    SetMusicBoxState(0);
    controls.SetChecked("选择框EX4", false);
  }
};

}  // namespace

InstallationHost& MainWindowInstallation() {
  // This function-local static is built on the first call and shared by every caller after that.
  static MainWindowInstallationHost host;
  return host;
}

}  // namespace zorvek
