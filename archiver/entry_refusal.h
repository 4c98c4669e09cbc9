// Entries that are never made, whatever the overwrite mode, and the message
// (GBK) that refuses each: names that would land outside the output folder
// or reach it through a link on disk, devices, FIFOs and sockets, and links
// that lead out of the folder.
#pragma once

#include <archive_entry.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "archiver/link_resolution.h"

namespace zorvek::archiver {

// The place of the entry `name` (UTF-8) below the folder `root`
// (canonical), or the message that refuses it: a name with an absolute
// path or a ".." step, or one with a link on disk on its way (nothing is
// looked at or touched through a link: it may lead anywhere). "." is the
// folder itself.
struct EntryPlace {
  std::filesystem::path relative;
  std::optional<std::string> refusal;
};
// `reachedWithoutLinks` tells of a folder (below `root`) that this
// extraction holds open, reached without links: its way is not looked at
// again.
EntryPlace PlaceOfEntry(const std::filesystem::path& root, const std::string& name,
                        const std::function<bool(const std::filesystem::path&)>& reachedWithoutLinks);

// For a hard link, what stands at its target below `root`, looked up
// without a step beyond any link: what lies there is no business of the
// archive's, and the message tells nothing of it. The entry then names its
// target by the full path. Nothing (and no refusal) for other entries.
struct HardLinkTarget {
  std::optional<OnDisk> linked;
  std::optional<std::string> refusal;
};
HardLinkTarget TargetOfHardLink(const std::filesystem::path& root, archive_entry* entry, const std::string& name);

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
