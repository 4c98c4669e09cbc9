// The main window's three timers: progress display (时钟1, every second),
// download watchdog (时钟2, once, 15 seconds after the start) and the
// restyling of the archiver's dialog (时钟3, every millisecond until it
// shows). The start button arms the first two, the installation the third.
#pragma once

namespace zorvek {

void OnProgressTimer();
void OnDownloadWatchdogTimer();
void OnExtractDialogTimer();

// Ends a download that gave nothing to download: the display stops, the
// operator's page opens and the popup says that it failed; a partial
// package stays. The watchdog's verdict when no size has come, and the
// start's at once for a link that the engine may not download.
void EndDownloadThatGaveNothing();

}  // namespace zorvek
