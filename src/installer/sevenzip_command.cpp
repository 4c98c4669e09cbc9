#include "installer/sevenzip_command.h"

#include <array>

namespace zorvek {

namespace {

constexpr std::array<const char*, 4> kOverwriteSwitches = {" -aoa", " -aos", " -aou", " -aot"};
constexpr std::array<const char*, 5> kAnswerSwitches = {" -y", " -n", " -a", " -s", " -q"};

template <std::size_t N>
const char* SwitchForMode(const std::array<const char*, N>& table, int mode) {
  return (mode >= 1 && mode <= static_cast<int>(N)) ? table[mode - 1] : "";
}

}  // namespace

Text BuildSevenZipSwitches(const SevenZipSwitches& s) {
  Text text;
  if (!s.password.empty()) text += " -p" + s.password;
  if (s.recursionOff == 0) text += " -r";
  for (const Text& entry : s.fileList) text += " -i!\"" + entry + "\"";
  text += SwitchForMode(kOverwriteSwitches, s.overwriteMode);
  text += SwitchForMode(kAnswerSwitches, s.answerMode);
  if (!s.showProgress) text += " -hide";
  if (s.multithreading) text += " -mmt";
  return text;
}

Text BuildSevenZipCommand(const Text& archive, const Text& outputFolder, const SevenZipSwitches& switches) {
  return "x \"" + archive + "\" -o\"" + outputFolder + "\"" + BuildSevenZipSwitches(switches);
}

}  // namespace zorvek
