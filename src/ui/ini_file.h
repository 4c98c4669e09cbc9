// A small INI reader and writer over GBK bytes. Section and key names are
// matched and written byte for byte (no case folding, no re-encoding), so
// Chinese names stay as they are. Lines end in "\r\n" when written; "\n"
// alone is read as well. Paths are GBK.
#pragma once

#include <string_view>

#include "core/text.h"

namespace zorvek {

// The value of `key` in `section` with blanks around it removed (and one
// pair of enclosing double quotes); `fallback` when the file, the section or
// the key is missing.
Text ReadIniValue(std::string_view path, std::string_view section, std::string_view key,
                  std::string_view fallback = {});

// Sets `key` in `section` to `value`, creating the file, the section or the
// key as needed and keeping every other line. False when the file cannot be
// written (its folder must exist).
bool WriteIniValue(std::string_view path, std::string_view section, std::string_view key, std::string_view value);

}  // namespace zorvek
