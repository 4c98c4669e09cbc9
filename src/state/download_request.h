// One download as it goes to the engine by URL, and what the program keeps
// of it while the share is gone: plain texts that every layer may read.
#pragma once

#include "core/text.h"

namespace zorvek {

// Every field but `uri` may stay empty: out selects the template without
// "out"; split, continueDownload, fileAllocation and maxTries take "32",
// "true", "prealloc" and "0" (no limit); the others are sent empty.
// removeControlFile and allowOverwrite are sent only when set: together with
// continueDownload "false" they make the engine start the file over.
struct AddUriRequest {
  Text uri;
  Text out;
  Text dir;
  Text referer;
  Text header;  // one or more header lines separated by CRLF
  Text userAgent;
  Text split;
  Text continueDownload;
  Text fileAllocation;
  Text maxTries;
  Text removeControlFile;
  Text allowOverwrite;
};

// What the progress line last showed of bytes that arrived.
struct ShownProgress {
  Text completedText;  // size text
  Text totalLength;    // decimal bytes, as the engine sent it
  Text percentText;    // whole percent
};

// The running download between a task that failed for a lost share and the
// new task that gets bytes again.
struct DownloadRetry {
  AddUriRequest request;  // as submitted at the start, for submitting it again
  bool pending = false;   // the share is gone: the download waits for it
  bool startingOver = false;  // the share's file changed: the old bytes go
  bool diskFull = false;  // the download's disk is full: it waits for room
  bool resumedAfterDiskFull = false;  // submitted again, no bytes flowed yet
  int ticksWaited = 0;    // progress ticks since the last failed task
  int ticksUnanswered = 0;  // progress ticks in a row with no word of the task
  ShownProgress shown;    // kept on the window while pending
};

}  // namespace zorvek
