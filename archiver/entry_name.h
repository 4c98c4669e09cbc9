// An entry's name as the extractor uses it (UTF-8), and the raw bytes of
// one that could not be decoded, so that the output can name it.
#pragma once

#include <archive.h>
#include <archive_entry.h>

#include <optional>
#include <string>

#include "archiver/zip_header_name.h"

namespace zorvek::archiver {

// The entry's name in UTF-8; empty when the archive's bytes decode neither
// by the archive's own encoding nor, in a zip without the UTF-8 flag, as
// the ANSI code page.
std::optional<std::string> DecodedEntryName(archive_entry* entry);

// The bytes of the name of `entry`, number `index` (from 0) of the archive
// that `reader` reads, as they stand in it, in hex; "?" when they cannot be
// read back. A zip's names come from `zipNames`, made for that archive.
std::string RawEntryNameHex(archive* reader, archive_entry* entry, ZipHeaderNames& zipNames, std::size_t index);

}  // namespace zorvek::archiver
