#include "ui/progress_timers.h"

namespace zorvek {

// The timers start stopped and only the download start arms them; their
// work comes with it.
void OnProgressTimer() {}
void OnDownloadWatchdogTimer() {}
void OnExtractDialogTimer() {}

}  // namespace zorvek
