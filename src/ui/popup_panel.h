// The popup panel 窗口EX2 and what it shows: one of its two boxes and one
// of its two "已阅" buttons, which stand in the same places. Whatever an
// earlier use left shown (the error box of a download, the install button of
// a prompt) must neither cover nor answer the new one.
#pragma once

#include "core/text.h"
#include "platform/qt/window_controls.h"

namespace zorvek {

enum class PopupButton {
  kClose,            // 按钮EX1: closes the popup
  kInstallLocation,  // 安装错误按钮: closes it and turns to the install location
};

// Shows `text` in the message box 信息框_内容, with `button`.
void ShowPopupMessage(platform::WindowControls& controls, const Text& text, PopupButton button);

// Shows the error box 编辑框EX2 as it stands, with the closing button; the
// caller writes the error text.
void ShowPopupErrorBox(platform::WindowControls& controls);

}  // namespace zorvek
