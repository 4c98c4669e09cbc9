// The download folder offered before the user has saved one.
#pragma once

#include <string>
#include <string_view>

namespace zorvek::platform {

// `programFolder` (as the OS names it) when the user can write there;
// otherwise the user's download folder (a program under /usr or /opt cannot
// download beside itself), else ~/Downloads. A folder whose name GBK cannot
// represent is passed over for the next; empty when none is left, so that
// the user chooses. GBK, with a trailing "/".
std::string DefaultDownloadFolder(std::string_view programFolder);

// The same for the running program's own folder.
std::string DefaultDownloadFolder();

}  // namespace zorvek::platform
