// The archiver's command line: "x", the archive, then switches, as the
// classic command interface reads it. Tokens are split at blanks; a pair of
// double quotes keeps blanks inside one token and is itself dropped, also in
// the middle of a token (-o"some folder/"). Inside quotes two double quotes
// in a row stand for one that belongs to the token (a Linux name may hold
// one): "a ""b""" reads a "b".
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace zorvek::archiver {

enum class OverwriteMode {
  kOverwrite,        // -aoa, and the default (answers are never asked for)
  kSkipExisting,     // -aos
  kRenameExtracted,  // -aou: the new file gets a free name
  kRenameExisting,   // -aot: the file on disk gets a free name
};

struct ExtractCommand {
  std::string archive;                // GBK
  std::string outputFolder;           // GBK; empty: the current folder
  std::string password;               // GBK; empty: none
  std::vector<std::string> includes;  // GBK wildcards; empty: every entry
  bool recurse = false;               // -r: wildcards also match inside folders
  OverwriteMode overwrite = OverwriteMode::kOverwrite;
  bool hideProgress = false;          // -hide
};

struct ParsedCommand {
  ExtractCommand command;
  std::string error;  // non-empty when the line cannot be run; the reason
};

std::vector<std::string> SplitCommandLine(std::string_view line);

ParsedCommand ParseExtractCommand(std::string_view line);

}  // namespace zorvek::archiver
