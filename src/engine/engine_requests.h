// Removing a task and ending the engine; their replies are not read.
#pragma once

#include "core/text.h"

namespace zorvek {

Text BuildForceRemoveBody(const Text& gid);
Text BuildRemoveDownloadResultBody(const Text& gid);
Text BuildShutdownBody();

// Follows the task to the one that replaced it (if any), writes that id back
// into `gid`, then sends aria2.forceRemove and aria2.removeDownloadResult.
void RemoveAria2Task(Text& gid);

// Sends aria2.shutdown; the engine exits a few seconds later.
void ShutdownAria2Engine();

}  // namespace zorvek
