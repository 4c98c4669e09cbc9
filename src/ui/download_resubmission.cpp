#include "ui/download_resubmission.h"

#include "engine/control_file.h"
#include "engine/engine_requests.h"
#include "engine/task_failure.h"
#include "state/program_state.h"
#include "ui/disk_full_pause.h"
#include "ui/running_download.h"

namespace zorvek {

namespace {

// Progress ticks (one a second) from the failure to the new submission: a
// few connections every few seconds while the share is gone.
constexpr int kPauseTicks = 5;
constexpr char kTaskFailed[] = "error";
constexpr char kTaskActive[] = "下载";
constexpr char kNoSpeedText[] = "0Byte";
constexpr char kNoTimeText[] = "0:0:0";

DownloadRetry& Retry() { return State().downloadRetry; }

// The engine refuses to resume a file whose control file was made for
// another length: the share's file is another one now.
bool ShareFileChangedSize(const TaskStatus& failed) {
  const double total = NumericValue(failed.totalLength);
  if (total <= 0) return false;
  auto length = ControlFileLength(Retry().request.dir + Retry().request.out + kEngineControlSuffix);
  return length && static_cast<double>(*length) != total;
}

// The window shows the new start as it is.
void StartOver() {
  Retry().startingOver = true;
  Retry().pending = false;
  Retry().ticksWaited = 0;
  Retry().shown = {};
  SubmitDownloadAgain();
}

bool HasBytesToShow(const TaskStatus& status) {
  return status.statusText != kTaskFailed && NumericValue(status.totalLength) > 0;
}

}  // namespace

// The new task replaces the failed one, whose result the engine forgets.
// Starting over, the engine drops the old bytes and their control file and
// writes the share's current file from the first byte; until the new file
// has bytes, every new task starts over, as the old bytes are still there.
void SubmitDownloadAgain() {
  AddUriRequest request = Retry().request;
  if (Retry().startingOver) {
    request.continueDownload = "false";
    request.removeControlFile = "true";
    request.allowOverwrite = "true";
  }
  RemoveAria2Task(State().gid);
  State().gid = PostAria2AddUri(request);
}

Text SubmitDownloadRequest(const AddUriRequest& request) {
  Retry() = {};
  Retry().request = request;
  return PostAria2AddUri(request);
}

bool ContinuesFailedDownload(const TaskStatus& failed) {
  if (WaitsForDiskRoom(failed)) return true;
  if (ShareFileChangedSize(failed)) {
    StartOver();
    return true;
  }
  DownloadRetry& retry = Retry();
  retry.pending = ClassifyTaskFailure(failed) == TaskFailure::kShareGone;
  if (!retry.pending) return false;
  if (++retry.ticksWaited < kPauseTicks) return true;
  retry.ticksWaited = 0;
  SubmitDownloadAgain();
  return true;
}

bool WaitsForShare(const TaskStatus& status) {
  // The engine itself still tries a share that stopped answering mid-way.
  if (status.statusText == kTaskActive && NumericValue(status.downloadSpeedText) == 0) return true;
  if (HasBytesToShow(status)) return false;
  if (Retry().pending) return true;
  return status.statusText == kTaskFailed && ClassifyTaskFailure(status) == TaskFailure::kShareGone;
}

TaskStatus ShownStatus(const TaskStatus& status) {
  DownloadRetry& retry = Retry();
  if (HasBytesToShow(status)) {
    retry.pending = false;
    retry.startingOver = false;
    retry.ticksWaited = 0;
    retry.shown = {status.completedText, status.totalLength, status.percentText};
    return status;
  }
  if (retry.shown.totalLength.empty()) return status;
  TaskStatus kept = status;
  kept.completedText = retry.shown.completedText;
  kept.totalLength = retry.shown.totalLength;
  kept.percentText = retry.shown.percentText;
  kept.downloadSpeedText = kNoSpeedText;
  kept.remainingText = kNoTimeText;
  return kept;
}

bool ShowsProgressTheEngineLost(const TaskStatus& status) {
  return !HasBytesToShow(status) && !Retry().shown.totalLength.empty();
}

}  // namespace zorvek
