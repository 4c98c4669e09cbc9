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

// The text between double quotes, each double quote in it written twice:
// Linux names may hold one, and the archiver reads a doubled one inside
// quotes as part of the text. A GBK trail byte is never 0x22, so every such
// byte is a double quote of its own.
Text Quoted(const Text& text) {
  Text quoted = "\"";
  for (char c : text) {
    quoted += c;
    if (c == '"') quoted += '"';
  }
  return quoted + "\"";
}

}  // namespace

Text BuildSevenZipSwitches(const SevenZipSwitches& s) {
  Text text;
  if (!s.password.empty()) text += " -p" + s.password;
  if (s.recursionOff == 0) text += " -r";
  for (const Text& entry : s.fileList) text += " -i!" + Quoted(entry);
  text += SwitchForMode(kOverwriteSwitches, s.overwriteMode);
  text += SwitchForMode(kAnswerSwitches, s.answerMode);
  if (!s.showProgress) text += " -hide";
  if (s.multithreading) text += " -mmt";
  return text;
}

Text BuildSevenZipCommand(const Text& archive, const Text& outputFolder, const SevenZipSwitches& switches) {
  return "x " + Quoted(archive) + " -o" + Quoted(outputFolder) + BuildSevenZipSwitches(switches);
}

}  // namespace zorvek
