// The archiver command line of one extraction: "x", the archive and output
// folder in double quotes, then the switches, each with its own leading
// blank. A double quote inside a quoted text is written twice.
#pragma once

#include <vector>

#include "core/text.h"

namespace zorvek {

struct SevenZipSwitches {
  Text password;               // non-empty: " -p" + password, unquoted
  std::vector<Text> fileList;  // one " -i!\"entry\"" each, in order
  int recursionOff = 0;        // 0: " -r"
  int overwriteMode = 0;       // 1..4: " -aoa", " -aos", " -aou", " -aot"
  int answerMode = 0;          // 1..5: " -y", " -n", " -a", " -s", " -q"
  bool showProgress = false;   // false: " -hide"
  bool multithreading = false; // true: " -mmt"
};

Text BuildSevenZipSwitches(const SevenZipSwitches& switches);

// x "archive" -o"folder" followed by the switches.
Text BuildSevenZipCommand(const Text& archive, const Text& outputFolder, const SevenZipSwitches& switches);

}  // namespace zorvek
