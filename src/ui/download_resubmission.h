// A download whose share or network is gone for a while. Left to itself the
// engine tries again at once and without end: thousands of connections a
// second at a whole core for as long as the share is gone, and none of its
// options paces that. So the engine gives up after a few tries, and the
// progress timer submits the same request again after a pause, resuming the
// partial package, until the share answers. Meanwhile, and after a failure
// that ends the download, the window keeps what had arrived. A share whose
// file was replaced by one of another size is downloaded over from the
// start. The record of all this is ProgramState::downloadRetry.
#pragma once

#include "core/text.h"
#include "engine/add_uri_request.h"
#include "engine/task_status.h"

namespace zorvek {

// The tries of one connection before the engine fails the task.
inline constexpr char kTriesPerConnection[] = "5";

// Submits the download and keeps the request for submitting it again;
// returns the task id.
Text SubmitDownloadRequest(const AddUriRequest& request);

// Submits the kept request again in place of the running task, which the
// engine forgets; over from the first byte while starting over.
void SubmitDownloadAgain();

// For a progress tick that found the task failed: true when the download
// goes on (the share is gone, its file changed size, or its disk is full,
// see disk_full_pause.h) and a new task is or will be submitted, which then
// becomes ProgramState::gid. False for a failure that no new try mends,
// which ends the download.
bool ContinuesFailedDownload(const TaskStatus& failed);

// True while the download waits for its share: the engine's task is active
// with nothing arriving, or a task failed for a lost share (this one or an
// earlier one) and `status` has no bytes to show.
bool WaitsForShare(const TaskStatus& status);

// The status as the window shows it. A task with bytes to show is shown as
// it is, and its progress kept. Whenever the engine has none of its own to
// show (the share is gone, a task failed, a new task has not begun, the
// engine no longer answers), what last arrived stays, at speed 0, since the
// partial package holds it: the display never falls back to zero before a
// new start, or before a share file of another size is downloaded over.
TaskStatus ShownStatus(const TaskStatus& status);

// True when the engine has no bytes of its own to show while the window
// keeps the progress that had arrived: a task failed (also one that knew
// the package's size), a task submitted after a wait has not begun, or the
// engine no longer answers.
bool ShowsProgressTheEngineLost(const TaskStatus& status);

}  // namespace zorvek
