#include "ui/download_start.h"

#include <optional>

#include "engine/add_uri_request.h"
#include "engine/download_link.h"
#include "installer/disk_space_mb.h"
#include "installer/installation_flow.h"
#include "platform/file_size.h"
#include "platform/whole_file.h"
#include "resolvers/share_service_table.h"
#include "state/program_state.h"
#include "ui/disk_full_pause.h"
#include "ui/download_config.h"
#include "ui/download_resubmission.h"
#include "ui/main_window.h"
#include "ui/main_window_installation.h"
#include "ui/main_window_pages.h"
#include "ui/progress_timers.h"
#include "ui/running_download.h"
#include "ui/typed_download_folder.h"
#include "ui/unusable_folder_name.h"

namespace zorvek {

namespace {

constexpr int kProgressPeriodMs = 1000;
constexpr int kWatchdogDelayMs = 15000;
// Truncated rather than preallocated, so that a resumed file keeps its size.
constexpr char kFileAllocation[] = "trunc";

// The watchdog compares the free space with what the package still needs:
// its size less the room that a partial package already takes.
void MeasureDownloadDrive(const Text& downloadFolder, const Text& packagePath) {
  DiskSpaceMb space;
  QueryDiskSpaceMb(downloadFolder, space);
  State().freeSpaceMb = space.freeMb;
  State().partialPackageBytes =
      platform::FileExists(packagePath) ? platform::FileSizeOnDisk(packagePath).value_or(0) : 0;
}

bool PackageIsComplete(const Text& packagePath) {
  return platform::FileExists(packagePath) && !platform::FileExists(packagePath + kEngineControlSuffix);
}

// The referer and header lines come from the service after its resolver
// has run: some of them carry what the resolver just learned.
AddUriRequest BuildDownloadRequest(const ShareService& service, const Text& url) {
  AddUriRequest request;
  request.uri = url;
  request.out = State().packageFileName;
  request.dir = MainWindowControls().Text("下载目录");
  request.referer = service.engineReferer();
  request.header = service.engineHeaders();
  request.fileAllocation = kFileAllocation;
  request.maxTries = kTriesPerConnection;
  return request;
}

// A service name that names no service submits nothing and keeps the task
// id; otherwise the engine's answer, empty or not, becomes the task id. A
// control file that a full disk took from a partial package is put back first.
// False, with no task id and nothing submitted, for a link that the engine
// may not download (the operator's own or a service's answer).
bool SubmitDownload() {
  const ShareService* service = FindShareService(State().serviceName);
  if (service == nullptr) return true;
  Text url = service->resolve != nullptr ? service->resolve(State().shareLink) : State().shareLink;
  if (!EngineMayDownload(url)) {
    State().gid.clear();
    return false;
  }
  const AddUriRequest request = BuildDownloadRequest(*service, url);
  RestoreDownloadControlFile(request);
  State().gid = SubmitDownloadRequest(request);
  return true;
}

// Both boxes, whichever is shown: what follows uses the hidden one too.
bool FolderNamesAreWhole(const platform::WindowControls& controls) {
  return controls.ExactText("下载目录") && controls.ExactText("安装目录");
}

}  // namespace

void OnStartButtonClicked() {
  platform::WindowControls& controls = MainWindowControls();
  // Refused before anything is measured, saved, submitted or extracted.
  if (!FolderNamesAreWhole(controls)) {
    ShowUnusableFolderName(controls);
    return;
  }
  const std::optional<Text> downloadFolder = TakeTypedDownloadFolder(controls);
  if (!downloadFolder) return;
  InstallationHost& installation = MainWindowInstallation();
  // A complete package is only read, from a read-only disk too.
  const bool packageIsComplete = PackageIsComplete(PackagePath(installation));
  if (!packageIsComplete && !DownloadFolderTakesFiles(controls, *downloadFolder)) return;
  MeasureDownloadDrive(*downloadFolder, PackagePath(installation));
  controls.SetPage("选择夹EX1", kProgressPage);
  SaveDownloadFolder(*downloadFolder);
  if (controls.Text("安装目录").empty()) controls.SetText("安装目录", *downloadFolder);

  if (packageIsComplete) {
    StartInstallation(installation);
    return;
  }
  // Such a link never downloads: waiting for the watchdog to say so helps no one.
  if (!SubmitDownload()) {
    EndDownloadThatGaveNothing();
    return;
  }
  // Armed even when nothing was submitted: the watchdog then reports it.
  controls.SetPeriod("时钟1", kProgressPeriodMs);
  controls.SetPeriod("时钟2", kWatchdogDelayMs);
}

}  // namespace zorvek
