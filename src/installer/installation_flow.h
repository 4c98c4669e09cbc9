// The installation of a completed package: engine shut down, "rar"
// packages handed to the shell, free space checked, the package extracted
// into the install folder with the archiver library loaded from memory, and
// on success the finished page and, when configured, the offer to delete
// the package. Runs on the user-interface thread.
#pragma once

#include "core/text.h"
#include "installer/installation_host.h"

namespace zorvek {

// The download folder followed by ProgramState::packageFileName.
Text PackagePath(InstallationHost& host);

// Writes ProgramState::freeSpaceMb; extracts when the space suffices.
void StartInstallation(InstallationHost& host);

// Loads the archiver and extracts the package (blocking; the archiver's
// dialog keeps events flowing).
void InstallPackage(InstallationHost& host);

// Releases the archiver, shows the finished page, offers the deletion.
void OnInstallComplete(InstallationHost& host);

}  // namespace zorvek
