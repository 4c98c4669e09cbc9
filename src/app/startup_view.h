// What the start-up worker changes on the windows, without seeing a widget:
// the user-interface layer implements it on the main and loading windows
// (each call carried out on the UI thread), tests with a recording fake.
#pragma once

#include "core/text.h"

namespace zorvek {

class StartupView {
 public:
  virtual ~StartupView() = default;

  // The main window's caption.
  virtual void SetCaption(const Text& caption) = 0;
  // The main window's background: the built-in picture, or encoded picture
  // bytes (bytes that are no picture give an empty background).
  virtual void UseDefaultBackground() = 0;
  virtual void SetBackgroundPicture(const Bytes& picture) = 0;
  // Hides the music check box: there is no music to switch.
  virtual void HideMusicCheckbox() = 0;
  // Shows the popup panel; puts a text into it.
  virtual void ShowPopup() = 0;
  virtual void SetPopupText(const Text& text) = 0;
  // Destroys the loading window, which ends its modal wait. The worker's
  // very last action.
  virtual void CloseLoadingWindow() = 0;
};

}  // namespace zorvek
