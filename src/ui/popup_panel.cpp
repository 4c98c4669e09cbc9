/*
 * Shows the popup 窗口EX2 with one of its boxes and one of its buttons, both chosen by enums; the
 * other box and button are hidden explicitly, so anything an earlier use left shown cannot cover
 * the new content.
 */
#include "ui/popup_panel.h"

namespace zorvek {

namespace {

enum class PopupBox { kMessage, kErrorDetails };

void ShowPopup(platform::WindowControls& controls, PopupBox box, PopupButton button) {
  controls.SetVisible("窗口EX2", true);
  // Each visibility is set both ways, so the button not chosen is always hidden.
  controls.SetVisible("按钮EX1", button == PopupButton::kClose);
  controls.SetVisible("安装错误按钮", button == PopupButton::kInstallLocation);
  controls.SetVisible("编辑框EX2", box == PopupBox::kErrorDetails);
  controls.SetVisible("信息框_内容", box == PopupBox::kMessage);
}

}  // namespace

void ShowPopupMessage(platform::WindowControls& controls, const Text& text, PopupButton button) {
  ShowPopup(controls, PopupBox::kMessage, button);
  controls.SetText("信息框_内容", text);
}

void ShowPopupErrorBox(platform::WindowControls& controls) {
  ShowPopup(controls, PopupBox::kErrorDetails, PopupButton::kClose);
}

}  // namespace zorvek
