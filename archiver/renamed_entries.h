// The entries that an extraction placed under another name than their own
// (a free name beside what stood there, as the mode "rename extracted"
// asks), so that the links it makes point at what it placed for their
// target, not at the file that stood at the target's name before.
#pragma once

#include <filesystem>
#include <map>
#include <optional>

namespace zorvek::archiver {

class RenamedEntries {
 public:
  // The entry whose place is `entry` (below the folder) was placed at
  // `placed`; the latest placement counts.
  void Placed(const std::filesystem::path& entry, const std::filesystem::path& placed);

  // Where the entry whose place is `entry` was placed: `entry` unless it
  // was renamed.
  std::filesystem::path PlaceOf(const std::filesystem::path& entry) const;

  // For a symbolic link at `link` below `root` (canonical) to `target`: the
  // target that leads to what was placed for the entry `target` names, its
  // way followed on disk; nothing when that entry was not renamed.
  std::optional<std::filesystem::path> Redirected(const std::filesystem::path& root, const std::filesystem::path& link,
                                                  const std::filesystem::path& target) const;

 private:
  std::map<std::filesystem::path, std::filesystem::path> renamed_;  // entry's place -> where it went
};

}  // namespace zorvek::archiver
