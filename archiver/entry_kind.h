// What an archive entry is, as the extraction sorts entries.
#pragma once

#include <archive_entry.h>
#include <time.h>

#include <cstdint>
#include <optional>

namespace zorvek::archiver {

// A file with data, counted in the whole of the progress.
bool IsCountedFile(archive_entry* entry);

// A file with data of its own: written through a temporary file.
bool IsPlainFile(archive_entry* entry);

// A symbolic or hard link: made beside its place and renamed there. Folders
// go through libarchive's writer.
bool IsLink(archive_entry* entry);

// A pax hard link may carry data of its own. Written as a link, the data
// would go into the file that the link names, past the overwrite mode and
// the temporary; it is taken as a file of the entry's own name instead.
void TakeHardLinkWithDataAsFile(archive_entry* entry);

// The size and the modification time, where the archive gives them.
std::optional<std::int64_t> SizeOf(archive_entry* entry);
std::optional<timespec> ModifiedOf(archive_entry* entry);

}  // namespace zorvek::archiver
