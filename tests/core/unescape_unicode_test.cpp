#include "core/unescape_unicode.h"

#include <gtest/gtest.h>

#include "core/code_page.h"
#include "core/script_string.h"
#include "core/unescape_script.h"

namespace zorvek {
namespace {

TEST(UnescapeUnicodeText, Cases) {
  struct Case {
    const char* name;
    std::string in;
    std::string expected;
  } cases[] = {
      {"escapes of Chinese", "{\"n\":\"\\u4e2d\\u6587\"}", "{\"n\":\"中文\"}"},
      {"upper-case digits", "\\u4E2D", "中"},
      {"apostrophes and CR LF kept", "{\"a\":\"it's\"}\r\n{'b':1}", "{\"a\":\"it's\"}\r\n{'b':1}"},
      {"markers in the input come back changed", "a{$}b’c", "a\r\nb'c"},
      {"percent escapes decoded too", "a%20b%u4e2d", "a b中"},
      {"escaped double quote becomes bare", "{\"q\":\"say \\\"hi\\\"\"}", "{\"q\":\"say \"hi\"\"}"},
      {"escaped backslash and slash", "a\\\\b\\/c", "a\\b/c"},
      {"leading CR dropped", "\r\\u4e2d", "中"},
      // 昞 is 95 5C in GBK: its trail byte and the "u" after it are no "\u".
      {"GBK trail byte 0x5C is no backslash", "昞u\\u4e2d", "昞u中"},
      {"no GBK form", "\\u0e01\\u0416x", "?Жx"},
      {"empty", "", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(UnescapeUnicodeText(c.in), c.expected) << c.name;
}

TEST(UnescapeUnicodeText, LoneLineBreaksTakeTheDirectRoute) {
  // A lone LF breaks the script literal; the escapes are still decoded.
  EXPECT_EQ(UnescapeUnicodeText("{\n\"n\":\"\\u4e2d\"\n}"), "{\n\"n\":\"中\"\n}");
  EXPECT_EQ(UnescapeUnicodeText("a\rb\\t%41"), "a\rb\tA");
}

TEST(UnescapeUnicodeText, DirectRouteAgreesWithTheScript) {
  const char* bodies[] = {
      "\\x41", "\\101\\0\\7\\8\\477", "\\b\\f\\v\\t\\q\\\"", "%u4e2d%u4E%zz%4g100%", "a\\\r\nb",
      "%u0041%41%%41\\u0041",
  };
  for (const char* body : bodies) {
    std::optional<std::u16string> script = RunUnescapeScript(body);
    ASSERT_TRUE(script.has_value()) << body;
    // The body is converted from GBK to UTF-16 units and read as a script string literal, then
    // unescaped. The result must match, unit for unit, what the script produced.
    EXPECT_EQ(ScriptUnescape(DecodeScriptStringLiteral(GbkToUtf16Units(body))), *script) << body;
  }
}

TEST(UnescapeUnicodeText, ScriptFailsOnLoneLineBreaks) {
  EXPECT_FALSE(RunUnescapeScript("a\nb").has_value());
  // A trailing lone backslash also leaves the script without a result.
  EXPECT_FALSE(RunUnescapeScript("a\\").has_value());
}

}  // namespace
}  // namespace zorvek
