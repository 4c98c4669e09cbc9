// The symbolic links that one extraction made, judged again once every
// entry has landed: a link can lead out only because of one made after it
// ("a -> b/../x" is harmless until "b -> ." lands), so judging each link
// when it is made is not enough.
#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <system_error>
#include <vector>

#include "archiver/renamed_entries.h"

namespace zorvek::archiver {

class MadeLinks {
 public:
  // Notes the link that the entry `entry` made at `relative` below `root`;
  // nothing when no link stands there (a hard link to a file, a folder).
  void Note(const std::filesystem::path& root, const std::filesystem::path& relative, const std::string& entry);

  // The link at `from` was moved aside to `to`.
  void Moved(const std::filesystem::path& from, const std::filesystem::path& to);

  struct Outcome {
    std::string entry;
    std::error_code error;  // set when the link could not be changed
  };

  // Points every noted link that still stands as it was made, and whose
  // target was placed under another name, at that name (a new link renamed
  // over it); the links that could not be changed.
  std::vector<Outcome> PointAtRenamedTargets(const std::filesystem::path& root, const RenamedEntries& renamed);

  // Removes every noted link that still stands as it was made and leads
  // outside `root` (canonical), again until none does; a link that another
  // entry replaced since is no longer this extraction's to judge.
  std::vector<Outcome> RemoveThoseLeadingOut(const std::filesystem::path& root);

 private:
  struct Made {
    std::string entry;
    std::filesystem::path target;
  };
  static bool StandsAsMade(const std::filesystem::path& root, const std::filesystem::path& relative, const Made& made);
  std::map<std::filesystem::path, Made> links_;  // by path below the root
};

}  // namespace zorvek::archiver
