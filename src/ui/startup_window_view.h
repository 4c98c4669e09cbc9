// The start-up worker's changes, carried out on the main window and the
// loading window (each write handed to the UI thread, waiting for it).
#pragma once

#include "app/startup_view.h"

namespace zorvek {

class StartupWindowView : public StartupView {
 public:
  void SetCaption(const Text& caption) override;
  void UseDefaultBackground() override;
  void SetBackgroundPicture(const Bytes& picture) override;
  void HideMusicCheckbox() override;
  void ShowPopup() override;
  void SetPopupText(const Text& text) override;
  void CloseLoadingWindow() override;
};

}  // namespace zorvek
