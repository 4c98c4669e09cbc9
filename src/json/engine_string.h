// Texts between the program (GBK) and the script engine, whose strings are
// UTF-8 in which characters beyond U+FFFF may stand as two encoded
// surrogates (as the engine's own string operations make them).
#pragma once

#include <string>
#include <string_view>

#include "core/text.h"

namespace zorvek {

std::string GbkToEngineString(std::string_view gbk);

// A character that GBK lacks becomes "?", a surrogate pair one "?".
Text EngineStringToGbk(std::string_view engine);

}  // namespace zorvek
