// A download whose connection to the share is lost. Left to itself the
// engine tries again at once and without end: thousands of connections a
// second at a whole core for as long as the share is gone, and none of its
// options paces that. So the engine gives up after a few tries, and the
// progress timer submits the same request again after a pause, resuming
// the partial package, until the share answers.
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

// For a progress tick that found the task failed: true when it failed for a
// lost connection, and then, once the pause is over, the kept request is
// submitted again and ProgramState::gid becomes the new task. False for any
// other failure, which ends the download.
bool ResubmitsLostDownload(const TaskStatus& failed);

}  // namespace zorvek
