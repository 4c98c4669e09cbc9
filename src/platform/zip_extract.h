// Unpacking a ZIP archive into a folder, as the runtime's ZIP control does.
#pragma once

#include <string>

namespace zorvek::platform {

// Extracts every member of the archive at `archivePath` into `targetFolder`
// (both GBK). The folder is created when missing and files of the same name
// are replaced. A member whose name would land outside the folder (an
// absolute path or a ".." step) is refused and fails the extraction. Unix
// execute permission stored with a member is kept.
// Returns 1 on success, 0 on failure, -1 when the archive does not exist.
int ExtractZipArchive(const std::string& archivePath, const std::string& targetFolder);

}  // namespace zorvek::platform
