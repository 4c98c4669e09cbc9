// Removing a task and ending the engine; their replies are not read.
#pragma once

#include <chrono>

#include "core/text.h"

namespace zorvek {

Text BuildForceRemoveBody(const Text& gid);
Text BuildRemoveDownloadResultBody(const Text& gid);
Text BuildShutdownBody();

// Follows the task to the one that replaced it (if any), writes that id back
// into `gid`, then sends aria2.forceRemove and aria2.removeDownloadResult.
void RemoveAria2Task(Text& gid);

// A live engine answers aria2.shutdown at once; one that does not answer
// within this is not waited for.
inline constexpr std::chrono::seconds kShutdownRequestLimit{2};

// Sends aria2.shutdown; the engine exits a few seconds later.
void ShutdownAria2Engine();

}  // namespace zorvek
