#include <optional>

#include "app/work_folder.h"
#include "core/process_start.h"
#include "platform/file_delete.h"
#include "platform/qt/music_player.h"
#include "platform/qt/transition.h"
#include "state/program_state.h"
#include "state/startup_settings.h"
#include "ui/main_window.h"
#include "ui/main_window_pages.h"
#include "ui/window_handlers.h"

namespace zorvek {

namespace {

void FadeOutMainWindow() {
  platform::PlayTransition(qobject_cast<QWidget*>(MainWindowControls().Find("窗口EX1")), platform::kTransitionOut);
}

}  // namespace

void OnMusicCheckboxClicked() {
  if (MainWindowControls().Checked("选择框EX4")) {
    platform::Music().Resume();
  } else {
    platform::Music().Pause();
  }
}

void OnMinimizeButtonClicked() { MainWindowControls().Minimize(); }

// The engine is ended once the message loop is over (CloseDownForExit), out
// of sight. A download cut short keeps its files, so the next start resumes
// it; only after a finished installation is the working folder cleared.
void OnCloseButtonClicked() {
  platform::WindowControls& controls = MainWindowControls();
  FadeOutMainWindow();
  controls.SetPeriod("时钟1", 0);
  if (controls.Visible("选择框EX4")) {
    platform::Music().Stop();
    platform::DeleteFile(WorkFilePath(kMusicFileName));
  }
  if (controls.Page("选择夹EX1") == kFinishedPage) DeleteWorkFolder();
  controls.Destroy();
}

InstalledProgram LocateInstalledProgram(const Text& installFolder) {
  const ProgramState& state = State();
  if (state.installFolderName.empty()) return {installFolder + state.mainProgramName, installFolder};
  Text folder = installFolder + state.installFolderName;
  return {folder + "/" + state.mainProgramName, folder};
}

// Whether the program starts or not, the window closes; music, timers and
// the working folder are left as they are.
void OnLaunchButtonClicked() {
  InstalledProgram program = LocateInstalledProgram(MainWindowControls().Text("安装目录"));
  StartProcess(program.path, std::nullopt, program.workingFolder);
  FadeOutMainWindow();
  MainWindowControls().Destroy();
}

}  // namespace zorvek
