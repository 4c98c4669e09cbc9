// The folder that the text of a folder box names, made once, so that the
// engine, the installer, the space check and the settings file all use the
// same one.
#pragma once

#include <string>
#include <string_view>

namespace zorvek::platform {

enum class TypedFolderFault {
  kNone,
  // Relative or empty: it would name a folder below whatever folder the
  // program happens to run in.
  kNotAbsolute,
  // The engine takes "\" for a separator, the file system for a letter of
  // the name: the two would name different folders.
  kBackslash,
  // The home folder's name holds a character that GBK cannot represent.
  kHomeUnnamable,
};

struct TypedFolder {
  TypedFolderFault fault = TypedFolderFault::kNone;
  std::string folder;  // GBK, with a trailing "/"; empty with a fault
};

// A leading "~" or "~/" stands for the user's home folder, as in a shell;
// a missing trailing "/" is added.
TypedFolder FolderOfTypedText(std::string_view gbkText);

}  // namespace zorvek::platform
