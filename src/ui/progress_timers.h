// The main window's three timers: progress display (时钟1), download
// watchdog (时钟2) and the restyling of the archiver's dialog (时钟3).
#pragma once

namespace zorvek {

void OnProgressTimer();
void OnDownloadWatchdogTimer();
void OnExtractDialogTimer();

}  // namespace zorvek
