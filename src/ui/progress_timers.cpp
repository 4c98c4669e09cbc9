#include "ui/progress_timers.h"

#include "core/byte_size.h"
#include "engine/task_status_in_background.h"
#include "installer/installation_flow.h"
#include "platform/qt/ui_thread.h"
#include "state/program_state.h"
#include "ui/disk_full_pause.h"
#include "ui/download_resubmission.h"
#include "ui/download_stopped.h"
#include "ui/main_window.h"
#include "ui/main_window_installation.h"
#include "ui/popup_panel.h"
#include "ui/running_download.h"

namespace zorvek {

namespace {

// The status words of the engine's task as the status query gives them.
constexpr char kTaskFailed[] = "error";
constexpr char kTaskComplete[] = "完成";
constexpr double kFullPercent = 100;

void ShowProgress(const TaskStatus& status) {
  platform::WindowControls& controls = MainWindowControls();
  controls.SetPosition("进度条EX1", static_cast<int>(NumericValue(status.percentText)));
  controls.SetText("标签EX6", status.completedText + "/" + FormatByteSize(NumericValue(status.totalLength)) +
                                  " 剩余：" + status.remainingText + " 速度：" + status.downloadSpeedText);
  controls.SetText("标签EX10", status.percentText + "%");
  controls.SetText(kMainWindowName, "已下载" + status.percentText + "%");
}

// All bytes are there: the engine is finishing the file, and the watchdog's
// checks no longer apply.
void ShowMerging() {
  MainWindowControls().SetText("标签EX10", kMergingPackageText);
  MainWindowControls().SetPeriod("时钟2", 0);
}

// Without automatic installation the user picks the install folder first;
// the popup's button leads to the location page in install mode.
void ShowCompletionPrompt() {
  ShowPopupMessage(MainWindowControls(), "已下载完成请您选择位置进行安装", PopupButton::kInstallLocation);
}

void FinishDownload() {
  MainWindowControls().SetPeriod("时钟1", 0);
  if (MainWindowControls().Checked("是否自动安装")) {
    StartInstallation(MainWindowInstallation());
  } else {
    ShowCompletionPrompt();
  }
}

// A failed task stops the display after showing it once more. A task that
// lost its share is not over: it is submitted again after a pause. Whenever
// the engine has no bytes of its own to show, the display keeps what had
// arrived; a download that ends for good with such figures (also by the
// engine's end) says that it stopped, as they would otherwise read as a
// download that still waits.
void ShowDownloadStatus(const TaskStatus& status) {
  KeepDownloadControlFile(status);
  const bool ended =
      (status.statusText == kTaskFailed && !ContinuesFailedDownload(status)) || EngineLostTheDownload(status);
  if (ended) MainWindowControls().SetPeriod("时钟1", 0);
  const TaskStatus shown = WithWhatTheDiskHolds(ShownStatus(status));
  ShowProgress(shown);
  if (NumericValue(shown.percentText) == kFullPercent) ShowMerging();
  if (ended && ShowsProgressTheEngineLost(status)) ShowDownloadStopped();
  if (status.statusText == kTaskComplete) FinishDownload();
}

// The status of the task that the tick asked about, once it is there; left
// alone when the display was stopped meanwhile (an abort, the installation,
// the program's end) or another task took the place of that one.
void OnDownloadStatus(const Text& asked, const TaskStatus& status) {
  if (MainWindowControls().Period("时钟1") == 0 || State().gid != asked) return;
  State().gid = status.gid;
  ShowDownloadStatus(status);
}

}  // namespace

// The engine is asked on a thread of its own; the window handles the
// answer when it comes. A tick that finds the last question unanswered
// leaves it at that.
void OnProgressTimer() {
  TaskStatus asking;
  asking.gid = State().gid;
  StartTaskStatusQuery(asking, [asked = asking.gid](const TaskStatus& status) {
    platform::PostToUiThread([asked, status] { OnDownloadStatus(asked, status); });
  });
}

}  // namespace zorvek
