// The script route of the \u unescaping: a private Duktape heap with nothing
// of the host in it runs
//   function xx(){var x='<text>';return unescape(x);}
// and calls xx.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace zorvek {

// `utf8Body` is placed between the quotes as it stands. Gives the function's
// result as UTF-16 units, or nothing when the script does not compile or
// fails (a lone line break in the text, for one).
std::optional<std::u16string> RunUnescapeScript(std::string_view utf8Body);

}  // namespace zorvek
