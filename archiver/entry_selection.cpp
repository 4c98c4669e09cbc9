/*
 * Decides whether an entry name is selected. With no patterns every entry is; otherwise a pattern
 * selects the whole name, its last part under recursion, or any leading folder path.
 */
#include "archiver/entry_selection.h"

#include <fnmatch.h>

namespace zorvek::archiver {

namespace {

std::string WithoutTrailingSlashes(std::string_view name) {
  while (name.size() > 1 && name.back() == '/') name.remove_suffix(1);
  return std::string(name);
}

bool Matches(const std::string& pattern, const std::string& name) {
  return ::fnmatch(pattern.c_str(), name.c_str(), 0) == 0;
}

}  // namespace

EntrySelection::EntrySelection(std::vector<std::string> patterns, bool recurse)
    : patterns_(std::move(patterns)), recurse_(recurse) {}

bool EntrySelection::Selects(std::string_view rawName) const {
  if (patterns_.empty()) return true;
  std::string name = WithoutTrailingSlashes(rawName);
  // With no slash, rfind gives npos and npos + 1 wraps to 0, so the leaf is the whole name.
  std::string leaf = name.substr(name.rfind('/') + 1);
  for (const std::string& pattern : patterns_) {
    if (Matches(pattern, name) || (recurse_ && Matches(pattern, leaf))) return true;
    // An entry inside a selected folder comes along.
    for (std::size_t slash = name.find('/'); slash != std::string::npos; slash = name.find('/', slash + 1)) {
      if (Matches(pattern, name.substr(0, slash))) return true;
    }
  }
  return false;
}

}  // namespace zorvek::archiver
