// Entries that are never made, whatever the overwrite mode, and the message
// (GBK) that refuses each: devices, FIFOs and sockets, and links that lead
// out of the output folder.
#pragma once

#include <archive_entry.h>

#include <filesystem>
#include <optional>
#include <string>

#include "archiver/link_resolution.h"

namespace zorvek::archiver {

// A device, FIFO or socket, or a hard link to one that stands in the folder
// (`linked`, for a hard link); empty for any other entry. `name` is the
// entry's name (UTF-8).
std::optional<std::string> SpecialFileRefusal(archive_entry* entry, const std::optional<OnDisk>& linked,
                                              const std::string& name);

// Symbolic links must resolve inside the folder `root`, also through the
// links already on disk. A hard link names an entry inside it (`linked` on
// disk, pointed at by its place there); a hard link to a symbolic link
// makes another such link where it stands (`relative`), and is judged as
// that link. Empty for an entry that stays inside.
std::optional<std::string> LinkLeadingOutRefusal(const std::filesystem::path& root, archive_entry* entry,
                                                 const std::optional<OnDisk>& linked,
                                                 const std::filesystem::path& relative, const std::string& name);

// The message that refuses the link `name` to `target` (UTF-8 both).
std::string LinkRefusal(const std::string& name, const std::string& target);

}  // namespace zorvek::archiver
