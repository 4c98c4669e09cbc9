/*
 * Turns one command line into an ExtractCommand. SplitCommandLine breaks the line into tokens;
 * tokens that begin with "-" and are longer than a lone "-" go to ApplySwitch, and the rest are
 * names, the first being the command and the second the archive. The first unknown switch ends
 * parsing with an error, while command and archive problems are checked only after all tokens.
 */
#include "archiver/extract_command.h"

namespace zorvek::archiver {

namespace {

// substr clamps to the shorter string, so a short s compares unequal rather than failing.
bool StartsWith(std::string_view s, std::string_view prefix) { return s.substr(0, prefix.size()) == prefix; }

// Applies one switch (without its leading "-"); false for one not known.
bool ApplySwitch(std::string_view sw, ExtractCommand& command) {
  // Prefix switches carry their value glued on, so any switch starting with "o" or "p" is taken
  // here, e.g. "-pab" sets the password "ab".
  if (StartsWith(sw, "o")) {
    command.outputFolder = std::string(sw.substr(1));
  } else if (StartsWith(sw, "p")) {
    command.password = std::string(sw.substr(1));
  } else if (StartsWith(sw, "i!")) {
    command.includes.emplace_back(sw.substr(2));
  } else if (sw == "r") {
    command.recurse = true;
  } else if (sw == "r-" || sw == "r0") {
    command.recurse = false;
  } else if (sw == "aoa") {
    command.overwrite = OverwriteMode::kOverwrite;
  } else if (sw == "aos") {
    command.overwrite = OverwriteMode::kSkipExisting;
  } else if (sw == "aou") {
    command.overwrite = OverwriteMode::kRenameExtracted;
  } else if (sw == "aot") {
    command.overwrite = OverwriteMode::kRenameExisting;
  } else if (sw == "hide") {
    command.hideProgress = true;
  } else if (sw == "y" || sw == "n" || sw == "a" || sw == "s" || sw == "q" || StartsWith(sw, "mmt")) {
    // Answers are never asked for, and the work runs on the calling thread.
  } else {
    return false;
  }
  return true;
}

}  // namespace

std::vector<std::string> SplitCommandLine(std::string_view line) {
  std::vector<std::string> tokens;
  std::string token;
  bool quoted = false;
  bool inToken = false;
  for (std::size_t i = 0; i < line.size(); ++i) {
    char c = line[i];
    if (c == '"' && quoted && i + 1 < line.size() && line[i + 1] == '"') {
      token.push_back('"');
      ++i;
    } else if (c == '"') {
      quoted = !quoted;
      // Marks a token even when nothing follows the quote, so "" alone yields one empty token.
      inToken = true;
    } else if ((c == ' ' || c == '\t') && !quoted) {
      if (inToken) tokens.push_back(std::move(token));
      token.clear();
      inToken = false;
    } else {
      token.push_back(c);
      inToken = true;
    }
  }
  if (inToken) tokens.push_back(std::move(token));
  return tokens;
}

ParsedCommand ParseExtractCommand(std::string_view line) {
  ParsedCommand parsed;
  std::vector<std::string> names;
  for (const std::string& token : SplitCommandLine(line)) {
    // Quotes are already stripped here, so a quoted switch still counts as one, and a lone "-"
    // counts as a name.
    if (token.size() > 1 && token[0] == '-') {
      if (!ApplySwitch(std::string_view(token).substr(1), parsed.command)) {
        parsed.error = "Unsupported switch: " + token;
        return parsed;
      }
    } else {
      names.push_back(token);
    }
  }
  if (names.empty()) {
    parsed.error = "Missing command";
  } else if (names[0] != "x" && names[0] != "X") {
    parsed.error = "Unsupported command: " + names[0];
  } else if (names.size() < 2) {
    parsed.error = "Missing archive name";
  } else {
    parsed.command.archive = names[1];
    // Further names select entries, as include switches do.
    parsed.command.includes.insert(parsed.command.includes.end(), names.begin() + 2, names.end());
  }
  return parsed;
}

}  // namespace zorvek::archiver
