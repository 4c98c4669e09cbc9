#include "app/work_folder.h"
#include "core/system_info.h"
#include "platform/qt/music_player.h"
#include "platform/qt/pointer_shape.h"
#include "platform/qt/transition.h"
#include "state/program_state.h"
#include "state/startup_settings.h"
#include "ui/loading_window.h"
#include "ui/main_window.h"
#include "ui/window_handlers.h"
#include "ui/window_shadow.h"

namespace zorvek {

namespace {

// Colour value of the main window's shadow: red 5, green and blue 0.
constexpr ColorRef kShadowColour = 5;

}  // namespace

// The loading window's modal wait ends when the start-up worker has
// destroyed it; by then the worker has set the caption, background, music
// box and announcement.
void OnMainWindowCreated() {
  DisableProcessDep();
  LoadLoadingWindowModal();
  platform::WindowControls& controls = MainWindowControls();
  controls.SetPointer("按钮EX10", platform::kPointerHand);
  controls.SetPointer("标签EX2", platform::kPointerHand);
  SetWindowShadow(controls.Window(), kShadowColour);
  platform::PlayTransition(qobject_cast<QWidget*>(controls.Find("窗口EX1")), platform::kTransitionIn);
  if (!State().backgroundMusic.empty()) {
    platform::Music().Play(WorkFilePath(kMusicFileName), platform::kRepeatForever);
  }
}

}  // namespace zorvek
