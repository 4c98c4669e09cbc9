#include "state/program_state.h"
#include "ui/location_page.h"
#include "ui/main_window.h"
#include "ui/main_window_pages.h"
#include "ui/window_handlers.h"

namespace zorvek {

namespace {

void ShowAnnouncement() {
  platform::WindowControls& controls = MainWindowControls();
  controls.SetVisible("窗口EX2", true);
  controls.SetText("信息框_内容", State().announcement);
}

}  // namespace

void OnAgreementLabel1Clicked() { ShowAnnouncement(); }

// The popup may still offer the install button of the completion prompt;
// the announcement is closed with the plain one.
void OnAgreementLabel7Clicked() {
  ShowAnnouncement();
  platform::WindowControls& controls = MainWindowControls();
  controls.SetVisible("按钮EX1", true);
  controls.SetVisible("安装错误按钮", false);
}

void OnPopupOkButtonClicked() { MainWindowControls().SetVisible("窗口EX2", false); }

// The package is there but could not be installed where asked: choose an
// install folder on the location page.
void OnInstallErrorButtonClicked() {
  platform::WindowControls& controls = MainWindowControls();
  controls.SetVisible("窗口EX2", false);
  controls.SetVisible("安装错误按钮", false);
  controls.SetPage("选择夹EX1", kLocationPage);
  SetLocationMode(controls, LocationMode::kInstall);
}

}  // namespace zorvek
