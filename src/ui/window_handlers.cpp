/*
 * Fills the main and loading windows' WindowEvents lists, pairing each named control and event
 * with its handler function. The main window gets its created handler, its buttons, labels and
 * music box, and its three timers. The loading window gets its created handler and its watchdog
 * timer. Registering only records the handlers; none of them fires until the loader binds the
 * lists to a window.
 */
#include "ui/window_handlers.h"

#include "ui/download_start.h"
#include "ui/loading_window.h"
#include "ui/main_window.h"
#include "ui/progress_timers.h"

namespace zorvek {

namespace {

using platform::ControlEvent;

void RegisterMainWindowHandlers(WindowEvents& events) {
  events.OnCreated(OnMainWindowCreated);
  events.On("标签EX2", ControlEvent::kLeftButtonReleased, OnCustomInstallLabelClicked);
  events.On("按钮EX10", ControlEvent::kClicked, OnInstallButtonClicked);
  events.On("按钮EX4", ControlEvent::kClicked, OnBackButtonClicked);
  // The browse button and the two agreement labels answer the press, not the click or the release.
  events.On("按钮EX3", ControlEvent::kLeftButtonPressed, OnBrowseButtonClicked);
  events.On("标签EX1", ControlEvent::kLeftButtonPressed, OnAgreementLabel1Clicked);
  events.On("标签EX7", ControlEvent::kLeftButtonPressed, OnAgreementLabel7Clicked);
  events.On("按钮EX1", ControlEvent::kClicked, OnPopupOkButtonClicked);
  events.On("安装错误按钮", ControlEvent::kClicked, OnInstallErrorButtonClicked);
  events.On("选择框EX4", ControlEvent::kClicked, OnMusicCheckboxClicked);
  events.On("按钮_最小化", ControlEvent::kClicked, OnMinimizeButtonClicked);
  events.On("按钮_关闭", ControlEvent::kClicked, OnCloseButtonClicked);
  events.On("按钮EX6", ControlEvent::kClicked, OnLaunchButtonClicked);
  events.On("按钮EX2", ControlEvent::kClicked, OnStartButtonClicked);
  events.On("时钟1", ControlEvent::kTimerTick, OnProgressTimer);
  events.On("时钟2", ControlEvent::kTimerTick, OnDownloadWatchdogTimer);
  events.On("时钟3", ControlEvent::kTimerTick, OnExtractDialogTimer);
}

void RegisterLoadingWindowHandlers(WindowEvents& events) {
  events.OnCreated(OnLoadingWindowCreated);
  events.On("判断预加载窗口", ControlEvent::kTimerTick, OnLoadingWatchdogTimer);
}

}  // namespace

void RegisterWindowHandlers() {
  RegisterMainWindowHandlers(MainWindowEvents());
  RegisterLoadingWindowHandlers(LoadingWindowEvents());
}

}  // namespace zorvek
