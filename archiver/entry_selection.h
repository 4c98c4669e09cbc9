// Which entries a command extracts: every one without include wildcards;
// otherwise those a wildcard names, and everything inside a folder it names.
// With recursion a wildcard also matches an entry's last name alone, so
// "*.txt" finds text files in every folder.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace zorvek::archiver {

class EntrySelection {
 public:
  // `patterns` are UTF-8.
  EntrySelection(std::vector<std::string> patterns, bool recurse);

  bool Selects(std::string_view name) const;  // UTF-8 entry name

 private:
  std::vector<std::string> patterns_;
  bool recurse_;
};

}  // namespace zorvek::archiver
