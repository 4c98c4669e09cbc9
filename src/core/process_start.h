// Starting an installed program for the user.
#pragma once

#include <cstdint>
#include <optional>

#include "core/text.h"

namespace zorvek {

// What StartProcess reports of the new process. The handles are the process
// id while the caller keeps them, else 0 (nothing to close here).
struct ProcessInformation {
  std::uint32_t processHandle = 0;
  std::uint32_t threadHandle = 0;
  std::uint32_t processId = 0;
  std::uint32_t threadId = 0;
};

// Starts `application` (never through a shell). The command line, when
// given, is split into arguments as the program's own start-up code would
// split it, the first word being the program's name. An empty working folder
// becomes the application's folder (up to and with its last "/"), written
// back to the caller. Returns the process id, 0 when nothing started.
std::uint32_t StartProcess(std::string_view application, const std::optional<Text>& commandLine,
                           Text& workingFolder, ProcessInformation* info = nullptr, bool keepHandles = false);

// A command line cut into words: blanks separate them outside double
// quotes; quotes are removed, and a backslash before a quote makes it a
// plain quote.
std::vector<Text> SplitCommandLine(std::string_view commandLine);

}  // namespace zorvek
