// The environment of a program a test starts in a process of its own: the
// test's, with the child's data home and temporary folder both in
// `dataHome`. What the child makes for itself under the temporary folder
// (it may end without its exit routines) goes with `dataHome`.
#pragma once

#include <string>
#include <string_view>
#include <vector>

extern char** environ;

namespace zorvek::test {

inline std::vector<std::string> ChildEnvironment(const std::string& dataHome) {
  std::vector<std::string> env;
  for (char** e = environ; *e != nullptr; ++e) {
    std::string_view entry(*e);
    if (!entry.starts_with("XDG_DATA_HOME=") && !entry.starts_with("TMPDIR=")) env.emplace_back(entry);
  }
  env.push_back("XDG_DATA_HOME=" + dataHome);
  env.push_back("TMPDIR=" + dataHome);
  return env;
}

}  // namespace zorvek::test
