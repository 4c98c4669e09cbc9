// Where an entry's file goes under the overwrite mode, by what stands at
// its place on disk.
#pragma once

#include <filesystem>
#include <optional>

#include "archiver/extract_command.h"

namespace zorvek::archiver {

struct Placement {
  std::filesystem::path path;
  bool moveExistingAside = false;  // the file on disk gets a free name first
  bool replace = false;            // the new file takes the place of what is there
};

// Where the entry for `destination` goes; empty to skip it.
std::optional<Placement> PlacementFor(const std::filesystem::path& destination, OverwriteMode mode);

// Where the entry goes when something stands at `destination`; empty to
// skip it. A folder there is never moved or renamed around: replacing it
// fails as an error of the entry.
std::optional<Placement> PlacementOverExisting(const std::filesystem::path& destination, OverwriteMode mode);

// A name beside `path` that nothing uses yet: "name_1.ext", "name_2.ext", ...
std::filesystem::path FreeName(const std::filesystem::path& path);

}  // namespace zorvek::archiver
