/*
 * Starts programs. StartProcess fills a platform start request from the application path, the
 * command line cut by SplitCommandLine, and a working folder that defaults to the application's
 * folder. It then mirrors the returned process id into ProcessInformation.
 */
#include "core/process_start.h"

#include "platform/program_start.h"

namespace zorvek {

namespace {

Text FolderOf(std::string_view path) {
  std::size_t slash = path.rfind('/');
  return slash == std::string_view::npos ? Text() : Text(path.substr(0, slash + 1));
}

}  // namespace

std::vector<Text> SplitCommandLine(std::string_view commandLine) {
  std::vector<Text> words;
  Text word;
  bool inWord = false;
  bool quoted = false;
  for (std::size_t i = 0; i < commandLine.size(); ++i) {
    char c = commandLine[i];
    // This is checked before the plain-quote case, so \" yields a literal quote without toggling
    // quoting; a backslash not before a quote stays an ordinary character.
    if (c == '\\' && i + 1 < commandLine.size() && commandLine[i + 1] == '"') {
      word.push_back('"');
      inWord = true;
      ++i;
    } else if (c == '"') {
      quoted = !quoted;
      // Marking the word as started lets a bare "" produce an empty argument.
      inWord = true;
    } else if ((c == ' ' || c == '\t') && !quoted) {
      if (inWord) words.push_back(word);
      word.clear();
      inWord = false;
    } else {
      word.push_back(c);
      inWord = true;
    }
  }
  if (inWord) words.push_back(word);
  return words;
}

std::uint32_t StartProcess(std::string_view application, const std::optional<Text>& commandLine,
                           Text& workingFolder, ProcessInformation* info, bool keepHandles) {
  if (workingFolder.empty()) workingFolder = FolderOf(application);
  platform::ProgramStart start;
  start.path = Text(application);
  if (commandLine) {
    std::vector<Text> words = SplitCommandLine(*commandLine);
    // The first word stands for the program's name, so only the words after it become arguments.
    if (!words.empty()) start.args.assign(words.begin() + 1, words.end());
  }
  start.workingFolder = workingFolder;
  start.keepHandle = keepHandles;
  auto pid = static_cast<std::uint32_t>(platform::StartProgram(start));
  if (info != nullptr && pid != 0) {
    std::uint32_t handle = keepHandles ? pid : 0;
    *info = {handle, handle, pid, pid};
  }
  return pid;
}

}  // namespace zorvek
