// The main window's three timers: progress display (时钟1, every second),
// download watchdog (时钟2, once, 15 seconds after the start) and the
// restyling of the archiver's dialog (时钟3, every millisecond until it
// shows). The start button arms the first two, the installation the third.
#pragma once

namespace zorvek {

void OnProgressTimer();
void OnDownloadWatchdogTimer();
void OnExtractDialogTimer();

}  // namespace zorvek
