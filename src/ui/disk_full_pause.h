// A download whose disk fills up: a pause, not a failure. The engine fails
// its task when it cannot write, and its control file does not survive the
// full disk (its save leaves it empty, and once room is back it records
// bytes that were lost), so the program keeps a copy of the last one that
// matches the package in its working folder. While the disk is full the
// window says so, with what the package still needs and what is free, and
// keeps its figures; nothing downloaded is deleted. Once there is room the
// copy is put back and the same request submitted again: the download goes
// on from where the copy was made. A program closed meanwhile puts the copy
// back at its next start. The record of the pause is
// DownloadRetry::diskFull.
#pragma once

#include "engine/add_uri_request.h"
#include "engine/task_status.h"

namespace zorvek {

// For every progress tick: copies the engine's control file while the
// task runs, and drops the copy once the download is complete; an empty
// control file of a running task begins the pause.
void KeepDownloadControlFile(const TaskStatus& status);

// Before the start's submission of `request`: puts the copy back when the
// partial package is there and the engine's own control file does not
// match it (see ControlFileMatchesPackage), and drops it when there is no
// package.
void RestoreDownloadControlFile(const AddUriRequest& request);

// True while the download waits for room, and after its new submission
// until bytes flow again: the watchdog's checks of what arrives do not
// apply meanwhile.
bool PausedForFullDisk();

// The status as the window shows it while the download waits for room: no
// less than the package holds on its disk. A start on a disk still full
// finds the engine's control file lost, and the engine counts from zero.
TaskStatus WithWhatTheDiskHolds(TaskStatus shown);

// For a progress tick that found the task failed: true while the download
// waits for room on its disk (the task failed for a full disk, or lost its
// control file to one); it is submitted again once there is room.
bool WaitsForDiskRoom(const TaskStatus& failed);

}  // namespace zorvek
