// The download folder offered before the user has saved one.
#pragma once

#include <string>
#include <string_view>

namespace zorvek::platform {

// `programFolder` when the user can write there; otherwise the user's
// download folder (a program under /usr or /opt cannot download beside
// itself). GBK, with a trailing "/".
std::string DefaultDownloadFolder(std::string_view programFolder);

// The same for the running program's own folder.
std::string DefaultDownloadFolder();

}  // namespace zorvek::platform
