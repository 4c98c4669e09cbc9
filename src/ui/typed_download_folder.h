// The download folder that the start button works with: made once from the
// text of 下载目录 and put back into the box, which the engine's request,
// the installer, the space check, the watchdog and the settings file all
// read. A text that names no sure folder, and a folder that files cannot be
// made in, are refused on the location page, with nothing made or
// downloaded.
#pragma once

#include <optional>

#include "core/text.h"
#include "platform/qt/window_controls.h"

namespace zorvek {

// The folder (with a trailing "/") that the box now holds; nothing when
// the text was refused, the popup then saying why.
std::optional<Text> TakeTypedDownloadFolder(platform::WindowControls& controls);

// Makes `folder` where it is missing and tries a file in it; when none can
// be made there, the popup names the folder.
bool DownloadFolderTakesFiles(platform::WindowControls& controls, const Text& folder);

}  // namespace zorvek
