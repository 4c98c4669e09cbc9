#include <algorithm>
#include <cmath>

#include "core/byte_size.h"
#include "core/text_cut.h"
#include "engine/engine_requests.h"
#include "installer/install_decisions.h"
#include "installer/install_texts.h"
#include "installer/installation_flow.h"
#include "platform/file_delete.h"
#include "platform/qt/shell_open.h"
#include "state/program_state.h"
#include "ui/disk_full_pause.h"
#include "ui/download_resubmission.h"
#include "ui/main_window.h"
#include "ui/main_window_installation.h"
#include "ui/main_window_pages.h"
#include "ui/popup_panel.h"
#include "ui/progress_timers.h"
#include "ui/running_download.h"

namespace zorvek {

namespace {

constexpr double kBytesPerMb = 1048576;
constexpr double kTolerance = 0.0000001;
// The size text of nothing, as sizes and speeds read before any byte.
constexpr char kZeroSizeText[] = "0Byte";

// The last `count` bytes, or the whole text when it is shorter.
Text LastBytes(const Text& text, std::size_t count) {
  return text.size() <= count ? text : text.substr(text.size() - count);
}

Text ErrorIdLine() { return "错误ID后8位：" + LastBytes(State().documentId, 8); }

enum class PartialFiles { kDelete, kKeep };

// Ends the download for good: the display stops, the engine forgets the
// task, and the popup shows the error box with the plain button.
void AbortDownload(PartialFiles files) {
  platform::WindowControls& controls = MainWindowControls();
  controls.SetPeriod("时钟1", 0);
  // Without a task there is nothing to ask the engine.
  if (!State().gid.empty()) RemoveAria2Task(State().gid);
  if (files == PartialFiles::kDelete) {
    const Text package = PackagePath(MainWindowInstallation());
    platform::DeleteFile(package);
    platform::DeleteFile(package + kEngineControlSuffix);
  }
  ShowPopupErrorBox(controls);
}

// The free space measured at the start against what the package still
// needed then: the whole of it, less the room that a partial package
// already took.
bool HadRoomForTheRest(double totalMb) {
  const double neededMb = totalMb - static_cast<double>(State().partialPackageBytes) / kBytesPerMb;
  return HasEnoughSpace(State().freeSpaceMb, std::max(neededMb, 0.0));
}

// A new download that cannot fit is ended at once, and the user is sent to
// choose another folder.
void AbortForLackOfSpace() {
  platform::WindowControls& controls = MainWindowControls();
  AbortDownload(PartialFiles::kDelete);
  const Text needed = GetTextBetween(controls.Text("标签EX6"), "/", "剩余：");
  controls.SetText("编辑框EX2", ErrorIdLine() + "\r\n提示：需要" + needed + "当前选择位置剩余" +
                                    FormatByteSize(static_cast<double>(State().freeSpaceMb) * kBytesPerMb) +
                                    "\r\n剩余空间不足，请更换下载位置");
  controls.SetPage("选择夹EX1", kLocationPage);
}

// Nothing arrives for a package of known size, and neither the engine's
// finishing nor an installation explains it: the resumed file is broken.
void CheckStalledResume(double totalMb) {
  platform::WindowControls& controls = MainWindowControls();
  const Text status = controls.Text("标签EX10");
  if (GetTextAfter(controls.Text("标签EX6"), "速度：") != kZeroSizeText || std::fabs(totalMb) <= kTolerance ||
      status == kMergingPackageText || status == kInstallingText) {
    return;
  }
  AbortDownload(PartialFiles::kDelete);
  controls.SetText("标签EX10", "请重新运行下载器下载");
  controls.SetText("编辑框EX2", ErrorIdLine() + "\r\n提示：文件续传失败，请重新运行下载器重新下载");
}

// No size after 15 seconds: the share gave nothing to download.
void CheckZeroSize() {
  if (GetTextBetween(MainWindowControls().Text("标签EX6"), "/", " 剩余：") != kZeroSizeText) return;
  EndDownloadThatGaveNothing();
}

}  // namespace

void EndDownloadThatGaveNothing() {
  platform::WindowControls& controls = MainWindowControls();
  AbortDownload(PartialFiles::kKeep);
  platform::ShellOpen(State().officialSiteUrl);
  controls.SetText("标签EX10", "下载失败请重试或官网下载");
  controls.SetText("编辑框EX2", ErrorIdLine() + "\r\n地址ID后10位：" + LastBytes(State().shareLink, 10) +
                                    "\r\n提示：请联系管理员");
}

// Runs once per start, 15 seconds after it. A download that waits for its
// share, or for room on its disk, has not failed; one whose size the
// engine lost while the window keeps what had arrived (a task submitted
// after a wait failed before its first byte, the engine is gone) has a size,
// and a package with no fault in it. The checks of what arrives apply to
// none of them, and the space check takes the size that the window still
// shows. A partial package is never deleted for lack of room: short of it,
// the download goes on until the disk is full, and waits there for room
// (disk_full_pause.h), as it does when the start found the disk full.
void OnDownloadWatchdogTimer() {
  const TaskStatus status = QueryRunningDownload();
  const bool waiting = WaitsForShare(status) || PausedForFullDisk();
  const bool kept = ShowsProgressTheEngineLost(status);
  const double totalMb =
      NumericValue(waiting || kept ? ShownStatus(status).totalLength : status.totalLength) / kBytesPerMb;
  const bool roomShort = !HadRoomForTheRest(totalMb);
  if (roomShort && State().partialPackageBytes == 0) AbortForLackOfSpace();
  if (!roomShort && !waiting && !kept && MainWindowControls().Page("选择夹EX1") == kProgressPage) {
    CheckStalledResume(totalMb);
    CheckZeroSize();
  }
  MainWindowControls().SetPeriod("时钟2", 0);
}

}  // namespace zorvek
