// Fetching one address into a file, as the shell's download-to-file call
// does: the file appears only when the whole body arrived with a success
// status, so a failed download leaves no file behind.
#pragma once

#include <cstdint>

#include "core/text.h"

namespace zorvek {

// Time limit of the whole download, in seconds.
inline constexpr int kUrlDownloadTimeoutSeconds = 60;

// GETs `url` (redirects followed, certificates checked) and writes the body
// to `path` (GBK) as it arrives. A body longer than `bodyLimit` bytes is a
// failed download. True when the file was written.
bool DownloadUrlToFile(const Text& url, const Text& path, std::int64_t bodyLimit);

}  // namespace zorvek
