/*
 * Switches the location page between download and install: the caption, the start button's text,
 * and which of the two folder boxes is shown.
 */
#include "ui/location_page.h"

namespace zorvek {

void SetLocationMode(platform::WindowControls& controls, LocationMode mode) {
  bool install = mode == LocationMode::kInstall;
  controls.SetText("标签EX3", install ? "安装位置：" : "下载位置：");
  controls.SetText("按钮EX2", install ? "开始安装" : "开始下载");
  controls.SetVisible("安装目录", install);
  controls.SetVisible("下载目录", !install);
}

}  // namespace zorvek
