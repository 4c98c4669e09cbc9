// The installation carried out on the main window: its folder boxes, its
// status texts and popup, its timer for the archiver's dialog, and the
// runtime's music, shell, message box and program end.
#pragma once

#include "installer/installation_host.h"

namespace zorvek {

// The one host for the window that LoadMainWindow loaded (or a test attached
// to MainWindowControls()); UI thread only.
InstallationHost& MainWindowInstallation();

}  // namespace zorvek
