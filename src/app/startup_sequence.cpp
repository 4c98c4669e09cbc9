#include "app/startup_sequence.h"

#include <mutex>

#include "app/builtin_config.h"
#include "app/online_config.h"
#include "app/program_end.h"
#include "app/url_download.h"
#include "app/work_folder.h"
#include "core/directory_tree.h"
#include "core/system_info.h"
#include "engine/engine_archive.h"
#include "engine/engine_command_line.h"
#include "engine/engine_launch.h"
#include "net/curl_request.h"
#include "platform/qt/message_box.h"
#include "platform/qt/shell_open.h"
#include "platform/whole_file.h"
#include "platform/zip_extract.h"
#include "state/program_state.h"
#include "state/startup_settings.h"

namespace zorvek {

namespace {

std::mutex starterMutex;
EngineStarter engineStarter;

int StartEngine(const EngineLaunchOptions& options) {
  EngineStarter starter;
  {
    std::lock_guard lock(starterMutex);
    starter = engineStarter;
  }
  return starter ? starter(options) : StartAria2Engine(options);
}

// The engine could not be started: start afresh next time, tell the user,
// show the operator's page and end (ending an engine that started but never
// answered). Not so when the launch failed because the program is ending
// (the loading window timed out, or the window closed): the end under way
// finishes the program, and the working folder stays for the next start.
void GiveUpOnEngine() {
  if (ProgramIsEnding()) return;
  DeleteWorkFolder();
  platform::ShowMessageBox("下载引擎加载失败请重试", platform::kMessageBoxOk, "提示");
  platform::ShellOpen(State().officialSiteUrl);
  EndProgramRun(0);
}

}  // namespace

void SetEngineStarter(EngineStarter starter) {
  std::lock_guard lock(starterMutex);
  engineStarter = std::move(starter);
}

void PrepareWorkFolder() {
  if (DirectoryExists(WorkFolder()) == 0) CreateDirectoryTree(WorkFolder());
}

// An archive left by an earlier run is kept whatever it holds; only its
// extraction is repeated, which replaces the unpacked files.
void PrepareEngineFiles() {
  Text archive = WorkFilePath(kEngineArchiveName);
  if (!platform::FileExists(archive)) {
    platform::WriteWholeFile(archive, EmbeddedPayload(IsWindows64() == 1 ? Aria2ZipX64 : Aria2ZipX86));
  }
  platform::ExtractZipArchive(archive, WorkFolder());
}

bool StartEngineOrEndProgram() {
  EngineLaunchOptions options;
  options.exePath = WorkFilePath(kEngineExeName);
  options.showWindow = false;
  if (StartEngine(options) != 0) return true;
  GiveUpOnEngine();
  return false;
}

void LoadBackgroundPicture(StartupView& view) {
  const Text& address = State().backgroundImage;
  if (address.empty() || address == kDefaultValue) {
    view.UseDefaultBackground();
    return;
  }
  CurlRequestOptions request;
  request.url = address;
  request.bodyLimit = kBackgroundPictureBodyLimit;
  view.SetBackgroundPicture(SendCurlRequest(request));
}

Text MusicDownloadUrl(const Text& backgroundMusic) {
  return backgroundMusic == kDefaultValue ? Text(kDefaultMusicUrl) : backgroundMusic;
}

void FetchBackgroundMusic(StartupView& view) {
  const Text& music = State().backgroundMusic;
  if (music.empty()) {
    view.HideMusicCheckbox();
    return;
  }
  DownloadUrlToFile(MusicDownloadUrl(music), WorkFilePath(kMusicFileName), kBackgroundMusicBodyLimit);
}

void PresentAnnouncement(StartupView& view) {
  if (State().announcementAutoOpen == kYes) view.ShowPopup();
  view.SetPopupText(State().announcement);
}

void RunStartup(StartupView& view) {
  ApplyBuiltInConfig([&view](const Text& caption) { view.SetCaption(caption); });
  PrepareWorkFolder();
  PrepareEngineFiles();
  // libcurl is an ordinary shared library here: nothing to unpack, no
  // library folder to set; it only needs its one global start.
  InitCurlGlobal();
  if (!StartEngineOrEndProgram()) return;
  FetchConfigFromDocumentService(State().documentService, State().documentId);
  LoadBackgroundPicture(view);
  FetchBackgroundMusic(view);
  PresentAnnouncement(view);
  view.CloseLoadingWindow();
}

}  // namespace zorvek
