// The start button of the location page ("开始下载" / "开始安装").
#pragma once

namespace zorvek {

// Clicked handler of 按钮EX2.
void OnStartButtonClicked();

}  // namespace zorvek
