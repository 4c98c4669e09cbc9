#include "core/unescape_unicode.h"

#include "core/code_page.h"
#include "core/script_string.h"
#include "core/system_info.h"
#include "core/text_cut.h"
#include "core/unescape_script.h"

namespace zorvek {

namespace {

// Markers that carry what a single-quoted script literal cannot hold.
constexpr char kLineBreakMarker[] = "{$}";
constexpr char kApostropheMarker[] = "’";  // GBK A1 AF

Text Prepare(std::string_view text) {
  Text prepared = ReplaceTextPairs(text, std::nullopt, 1, true, {{"\r\n", kLineBreakMarker}});
  if (!prepared.empty() && prepared.front() == '\r') prepared.erase(0, 1);
  return ReplaceTextPairs(prepared, std::nullopt, 1, true, {{"\\u", "%u"}, {"'", kApostropheMarker}});
}

std::u16string DecodeByScript(const Text& prepared) {
  ComInit();
  std::optional<std::u16string> result = RunUnescapeScript(ConvertGbkTextToUtf8(prepared));
  ComUninit();
  return result.value_or(std::u16string());
}

// What the script does, done directly; lone line breaks are simply kept.
std::u16string DecodeDirectly(const Text& prepared) {
  return ScriptUnescape(DecodeScriptStringLiteral(GbkToUtf16Units(prepared)));
}

}  // namespace

Text UnescapeUnicodeText(std::string_view text) {
  Text prepared = Prepare(text);
  std::u16string units = DecodeByScript(prepared);
  if (units.empty()) units = DecodeDirectly(prepared);
  Text result = Utf16UnitsToGbk(units);
  return ReplaceTextPairs(result, std::nullopt, 1, true, {{kApostropheMarker, "'"}, {kLineBreakMarker, "\r\n"}});
}

}  // namespace zorvek
