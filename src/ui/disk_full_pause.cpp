#include "ui/disk_full_pause.h"

#include <algorithm>
#include <cstdint>

#include "app/work_folder.h"
#include "core/byte_size.h"
#include "engine/control_file_copy.h"
#include "engine/disk_full_failure.h"
#include "engine/task_status_text.h"
#include "platform/disk_space.h"
#include "platform/file_delete.h"
#include "platform/file_size.h"
#include "platform/whole_file.h"
#include "state/program_state.h"
#include "ui/download_resubmission.h"
#include "ui/main_window.h"
#include "ui/popup_panel.h"
#include "ui/running_download.h"

namespace zorvek {

namespace {

constexpr char kCopyName[] = "package.aria2.copy";
constexpr char kTaskActive[] = "下载";
constexpr char kTaskComplete[] = "完成";
constexpr char kDiskFullText[] = "磁盘空间已满，下载已暂停";

DownloadRetry& Retry() { return State().downloadRetry; }

Text CopyPath() { return WorkFilePath(kCopyName); }
Text DownloadPackagePath(const AddUriRequest& request) { return request.dir + request.out; }
Text ControlPath(const AddUriRequest& request) { return DownloadPackagePath(request) + kEngineControlSuffix; }

// The engine's control file was lost to a full disk (empty, cut off, or
// recording data that never reached the package) while a copy stands in
// for it: the task cannot go on before the copy is back.
bool LostControlFile() {
  const Text package = DownloadPackagePath(Retry().request);
  const Text control = ControlPath(Retry().request);
  return platform::FileExists(package) && !ControlFileMatchesPackage(control, package) &&
         HasControlFileCopy(control, CopyPath());
}

// The package is written where bytes arrive, so what it still needs of the
// disk is its length less what it already takes there.
std::uint64_t StillNeeded(const TaskStatus& failed) {
  double total = NumericValue(failed.totalLength);
  if (total <= 0) total = NumericValue(Retry().shown.totalLength);
  const auto onDisk = platform::FileSizeOnDisk(DownloadPackagePath(Retry().request)).value_or(0);
  return total > static_cast<double>(onDisk) ? static_cast<std::uint64_t>(total) - onDisk : 0;
}

std::uint64_t FreeSpace() {
  const auto space = platform::QueryDiskSpace(Retry().request.dir);
  return space ? space->availableToCaller : 0;
}

// Shown when the pause begins, so that a user who closes the popup is not
// asked again; the figures follow the disk on every tick.
void ShowDiskFull(bool pauseBegins, std::uint64_t needed, std::uint64_t free) {
  platform::WindowControls& controls = MainWindowControls();
  controls.SetText("编辑框EX2", Text(kDiskFullText) + "\r\n提示：需要" + FormatByteSize(static_cast<double>(needed)) +
                                    " 当前选择位置剩余" + FormatByteSize(static_cast<double>(free)) +
                                    "\r\n腾出空间后下载将自动继续");
  if (pauseBegins) ShowPopupErrorBox(controls);
}

void HideDiskFull() {
  platform::WindowControls& controls = MainWindowControls();
  if (controls.Visible("编辑框EX2") && controls.Text("编辑框EX2").starts_with(kDiskFullText)) {
    controls.SetVisible("窗口EX2", false);
  }
}

// The copy goes back in place of the engine's control file, which the
// full disk made untrustworthy; without a copy (a disk full within the
// first second) the package starts over unless the engine's own control
// file still matches it. False while the copy cannot be written back.
bool ResumeDownload() {
  const Text control = ControlPath(Retry().request);
  if (HasControlFileCopy(control, CopyPath())) {
    if (!RestoreControlFileCopy(control, CopyPath())) return false;
  } else if (!ControlFileMatchesPackage(control, DownloadPackagePath(Retry().request))) {
    Retry().startingOver = true;
  }
  SubmitDownloadAgain();
  return true;
}

// A write that failed for want of room: the engine says so, or its report
// names no cause while the disk (within the user's quotas) has no room for
// the rest.
bool FailedForLackOfRoom(const TaskStatus& failed) {
  return FailedForFullDisk(failed) || (FailedToWrite(failed) && FreeSpace() < StillNeeded(failed));
}

}  // namespace

// The engine's save on a full disk leaves its control file empty at once,
// while its task runs on from memory until it must write a whole piece: the
// window says so from the save on. From then on the engine's control file
// may record data that never reached the disk, and nothing of it is copied
// until it matches the package again.
void KeepDownloadControlFile(const TaskStatus& status) {
  DownloadRetry& retry = Retry();
  if (retry.request.out.empty()) return;  // nothing was submitted
  if (status.statusText == kTaskComplete) {
    platform::DeleteFile(CopyPath());
    if (retry.diskFull) HideDiskFull();
    retry.diskFull = false;
  }
  if (status.statusText != kTaskActive) return;
  if (NumericValue(status.downloadSpeedText) > 0) retry.resumedAfterDiskFull = false;
  const ControlFileFound found =
      KeepControlFileCopy(ControlPath(retry.request), DownloadPackagePath(retry.request), CopyPath());
  if (found == ControlFileFound::kEmpty) {
    if (!retry.diskFull) ShowDiskFull(true, StillNeeded(status), FreeSpace());
    retry.diskFull = true;
    return;
  }
  if (retry.diskFull && found != ControlFileFound::kMatchingPackage) return;
  if (retry.diskFull) HideDiskFull();
  retry.diskFull = false;
}

// A copy outlives a package that was deleted (by the watchdog, or by the
// user); it must never stand in for the control file of a new one.
void RestoreDownloadControlFile(const AddUriRequest& request) {
  const Text control = ControlPath(request);
  if (!platform::FileExists(DownloadPackagePath(request))) {
    platform::DeleteFile(CopyPath());
  } else if (!ControlFileMatchesPackage(control, DownloadPackagePath(request))) {
    RestoreControlFileCopy(control, CopyPath());
  }
}

// The window keeps its figures as for a share that is gone (pending), and
// the new task is submitted once the disk has room for the rest.
bool WaitsForDiskRoom(const TaskStatus& failed) {
  DownloadRetry& retry = Retry();
  if (!retry.diskFull && !FailedForLackOfRoom(failed) && !LostControlFile()) return false;
  const bool pauseBegins = !retry.diskFull;
  retry.diskFull = true;
  retry.pending = true;
  retry.ticksWaited = 0;
  const std::uint64_t needed = StillNeeded(failed);
  const std::uint64_t free = FreeSpace();
  ShowDiskFull(pauseBegins, needed, free);
  if (free == 0 || free < needed || !ResumeDownload()) return true;
  retry.diskFull = false;
  retry.resumedAfterDiskFull = true;
  HideDiskFull();
  return true;
}

bool PausedForFullDisk() { return Retry().diskFull || Retry().resumedAfterDiskFull; }

TaskStatus WithWhatTheDiskHolds(TaskStatus shown) {
  const double total = NumericValue(shown.totalLength);
  if (!Retry().diskFull || total <= 0) return shown;
  const auto onDisk = platform::FileSizeOnDisk(DownloadPackagePath(Retry().request)).value_or(0);
  const double held = std::min(total, static_cast<double>(onDisk));
  const Text percent = PercentText(held, total);
  if (NumericValue(percent) <= NumericValue(shown.percentText)) return shown;
  shown.completedText = FormatByteSize(held);
  shown.percentText = percent;
  return shown;
}

}  // namespace zorvek
