// The location page serves two modes: download (the start) asks for the
// download folder, install for the folder to install into. They differ in
// the caption of the folder box, the start button's text, and which of the
// two folder edit boxes (same place) is shown.
#pragma once

#include "platform/qt/window_controls.h"

namespace zorvek {

enum class LocationMode { kDownload, kInstall };

void SetLocationMode(platform::WindowControls& controls, LocationMode mode);

}  // namespace zorvek
