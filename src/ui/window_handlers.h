// The handlers of the two windows' events: the main window's created event
// (which waits for start-up behind the loading window, then dresses the main
// window), the loading window's start and time-out, the page switches, the
// folder chooser, the popup, the music switch, minimise, close and the
// launch of the installed program. All run on the user-interface thread.
#pragma once

#include "core/text.h"

namespace zorvek {

// Adds every handler (these, the start button's and the timers') to the
// events of the main and loading windows; called once before the main
// window is loaded.
void RegisterWindowHandlers();

void OnMainWindowCreated();

// Start-up runs on a thread of its own; the handle is not kept.
void StartupThreadEntry();
void OnLoadingWindowCreated();
void OnLoadingWatchdogTimer();

void OnCustomInstallLabelClicked();
void OnInstallButtonClicked();
void OnBackButtonClicked();
void OnBrowseButtonClicked();

void OnAgreementLabel1Clicked();
void OnAgreementLabel7Clicked();
void OnPopupOkButtonClicked();
void OnInstallErrorButtonClicked();

void OnMusicCheckboxClicked();
void OnMinimizeButtonClicked();
void OnCloseButtonClicked();
void OnLaunchButtonClicked();

// The installed program and its working folder, from the install folder
// and the online configuration's folder and program names.
struct InstalledProgram {
  Text path;
  Text workingFolder;
};
InstalledProgram LocateInstalledProgram(const Text& installFolder);

}  // namespace zorvek
