// The name of a zip entry as its local header holds it, byte for byte: no
// code page, no flag and no separator rule applied. libarchive hands names
// over only converted, and turns "\" into "/" on the way.
#pragma once

#include <cstddef>
#include <optional>
#include <string>

namespace zorvek::archiver {

// The name bytes of entry number `index` (from 0) of the zip at `path`
// (native), counting entries as libarchive walks them: by the place of
// their local header, one entry per place. Empty when the central
// directory or that header cannot be read.
std::optional<std::string> ZipHeaderName(const std::string& path, std::size_t index);

}  // namespace zorvek::archiver
