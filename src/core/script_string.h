// The two script-language steps that turn escaped reply text into plain
// text, on UTF-16 units: reading a single-quoted string literal's body, and
// the ECMAScript unescape function.
#pragma once

#include <string>

#include "core/text.h"

namespace zorvek {

// Resolves the backslash escapes of a single-quoted literal's body: \b \t \n
// \v \f \r, octal \0 to \377, \xHH, \uHHHH, a backslash before a line break
// (dropped with it) and before any other character (that character). Line
// breaks without a backslash are kept.
std::u16string DecodeScriptStringLiteral(std::u16string_view body);

// "%uXXXX" becomes that unit, "%XX" the unit of that value; any other "%"
// stays.
std::u16string ScriptUnescape(std::u16string_view text);

// GBK text to UTF-16 units and back; characters without a GBK form become
// "?", and the text ends at a zero unit.
std::u16string GbkToUtf16Units(std::string_view gbk);
Text Utf16UnitsToGbk(std::u16string_view units);

}  // namespace zorvek
