// A folder whose name holds a character that GBK cannot represent (an
// emoji, most of CJK Extension B) reads back with "?" in its place, which
// names another folder: a download or an installation would go there, and
// make it. Such a folder is never used; the popup asks for another.
#pragma once

#include "platform/qt/window_controls.h"

namespace zorvek {

// The popup's prompt that the folder's name cannot be used and another
// must be chosen, with the "已阅" button that only closes it.
void ShowUnusableFolderName(platform::WindowControls& controls);

}  // namespace zorvek
