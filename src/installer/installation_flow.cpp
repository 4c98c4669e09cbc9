/*
 * Drives one installation through the host interface. StartInstallation gates on the package name
 * and on free space, InstallPackage loads the archiver and extracts, and OnInstallComplete runs
 * only after a successful extraction. ProgramState supplies the package name and the deletion
 * setting, and it receives the free-space figure. Every change to screens and services goes
 * through InstallationHost.
 */
#include "installer/installation_flow.h"

#include "installer/archiver_library.h"
#include "installer/disk_space_mb.h"
#include "installer/install_decisions.h"
#include "installer/install_texts.h"
#include "installer/sevenzip_extract.h"
#include "installer/sevenzip_result.h"
#include "platform/file_delete.h"
#include "platform/paths.h"
#include "state/program_state.h"

namespace zorvek {

namespace {

// A refused package ends the program: the music is stopped and its file deleted, the package is
// opened with the shell instead, and exit code 0 follows the message.
void RefuseRarPackage(InstallationHost& host) {
  host.StopMusic();
  platform::DeleteFile(platform::AppDataFolder() + kMusicFileInAppData);
  host.OpenWithShell(PackagePath(host));
  host.ShowMessage(kRarRefusedText);
  host.EndProgram(0);
}

}  // namespace

Text PackagePath(InstallationHost& host) { return host.DownloadFolder() + State().packageFileName; }

void StartInstallation(InstallationHost& host) {
  host.ShutdownEngine();
  if (IsRefusedPackageName(State().packageFileName)) return RefuseRarPackage(host);

  // The drive of the install folder is the file system that holds it.
  DiskSpaceMb space;
  // The result is ignored. A failed query leaves freeMb at 0, so any package of 0.01 MiB or more
  // is then refused.
  QueryDiskSpaceMb(host.InstallFolder(), space);
  State().freeSpaceMb = space.freeMb;
  double sizeMb = PackageSizeMb(GetFileSize64(PackagePath(host)));
  if (!HasEnoughSpace(State().freeSpaceMb, sizeMb)) {
    host.ShowNotEnoughSpace(NotEnoughSpaceText(sizeMb, State().freeSpaceMb), kNoSpaceStatusText);
    return;
  }
  host.PauseMusic();
  host.ShowInstallingState(kInstallingText);
  InstallPackage(host);
}

void InstallPackage(InstallationHost& host) {
  // The result is not checked; without a loaded library, SevenZipExtract returns 1 and the failure
  // branch runs.
  LoadSevenZipDll();
  host.StartExtractDialogTimer();
  SevenZipExtractRequest request;
  request.owner = host.MainWindowHandle();
  request.archive = PackagePath(host);
  request.outputFolder = host.InstallFolder();
  request.switches.overwriteMode = 1;
  request.switches.answerMode = 1;
  request.switches.showProgress = true;
  request.switches.multithreading = true;
  if (SevenZipExtract(request) == kExtractSucceeded) return OnInstallComplete(host);
  host.ShowInstallFailure(kInstallFailedText);
  host.OpenWithShell(PackagePath(host));
}

void OnInstallComplete(InstallationHost& host) {
  FreeSevenZipDll();
  host.ShowFinishedPage(kInstallDoneText);
  if (ShouldOfferPackageDeletion(State().promptDeletePackage) &&
      host.AskYesNo(kDeletePackagePrompt, kDeletePackageTitle)) {
    platform::DeleteFile(PackagePath(host));
  }
}

}  // namespace zorvek
