#include "ui/download_resubmission.h"

#include "engine/engine_requests.h"
#include "state/program_state.h"

namespace zorvek {

namespace {

// Progress ticks (one a second) from the failure to the new submission: a
// few connections every few seconds while the share is gone.
constexpr int kPauseTicks = 5;

struct SubmittedDownload {
  AddUriRequest request;
  int ticksFailed = 0;
};

SubmittedDownload& Submitted() {
  static SubmittedDownload download;
  return download;
}

// The codes the engine fails a task with once the tries of its connections
// have run out: 1 for a connection refused, reset or closed before the
// reply, 2 for a time-out. Any other failure (a missing file, a full disk)
// is final.
bool LostConnection(long long errorCode) { return errorCode == 1 || errorCode == 2; }

}  // namespace

Text SubmitDownloadRequest(const AddUriRequest& request) {
  Submitted() = {request, 0};
  return PostAria2AddUri(request);
}

bool ResubmitsLostDownload(const TaskStatus& failed) {
  if (!LostConnection(failed.errorCode)) return false;
  SubmittedDownload& download = Submitted();
  if (++download.ticksFailed < kPauseTicks) return true;
  download.ticksFailed = 0;
  // The failed task's result goes; the new task resumes its file.
  RemoveAria2Task(State().gid);
  State().gid = PostAria2AddUri(download.request);
  return true;
}

}  // namespace zorvek
