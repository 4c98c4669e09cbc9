// The state of one engine task (aria2.tellStatus) as the texts the user sees.
#pragma once

#include "core/text.h"

namespace zorvek {

struct TaskStatus {
  Text gid;                // in/out: becomes the follower's id when followed
  Bytes fileName;          // UTF-16LE
  Text totalLength;        // as the engine sends it
  Text completedText;      // size texts
  Text downloadSpeedText;
  Text uploadSpeedText;
  Text percentText;        // whole percent, no "%"
  Text remainingText;      // "h:m:s"
  Text speedSummary;       // "下载速度;" ... CRLF "上传速度;" ...
  Text connectionSummary;  // "线程数;" ..., or the seeder form
  Text statusText;         // the status word
  Text errorText;          // set for the status "error" only
  long long errorCode = 0;  // the engine's code behind errorText
  Text errorMessage;       // the engine's own words on a failed task (UTF-8 as GBK)
  int taskKind = 0;        // 11, 12 or 99 select the seeder summary; 99 once followed
};

// The tellStatus body for `gid` (tab-indented lines joined by CRLF).
Text BuildTellStatusBody(const Text& gid);


// Asks the engine about status.gid, following a task that was replaced by
// another once, fills every field and returns the (possibly new) task id.
// An engine that does not answer leaves the texts empty ("0Byte" sizes,
// percent "0", remaining "0:0:0").
Text QueryAria2TaskStatus(TaskStatus& status);

}  // namespace zorvek
