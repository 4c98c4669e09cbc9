/*
 * Tests CookieJar, which stores cookies in a framed form such as "; a=1; b=2; " and reads them
 * back without the framing. GetOrSetText either stores a text or reads one. Merge adds or replaces
 * name=value pairs, Delete removes entries by name, and MergeSetCookie takes pairs from Set-Cookie
 * header lines.
 */
#include <gtest/gtest.h>

#include "net/cookie_jar.h"

namespace zorvek {
namespace {

// Set mode returns its argument and stores it between "; " and "; ", dropping leading separators;
// a blank at the end of a value is kept.
TEST(CookieJar, SetModeStoresTheNormalForm) {
  struct Case {
    const char* given;
    const char* stored;
  };
  const Case cases[] = {
      {"a=1; b=2", "; a=1; b=2; "},
      {"; a=1;", "; a=1; "},
      {"a=1 ", "; a=1 ; "},
      {"", "; "},
  };
  for (const Case& c : cases) {
    CookieJar jar;
    EXPECT_EQ(jar.GetOrSetText(c.given, true), c.given);
    EXPECT_EQ(jar.cookieText(), c.stored);
    EXPECT_EQ(jar.cookieLength(), static_cast<int>(Text(c.stored).size()));
  }
  CookieJar jar;
  jar.GetOrSetText("a=1; b=2", true);
  EXPECT_EQ(jar.GetOrSetText("", false), "a=1; b=2");
}

// An empty merge stores nothing. A pair without = stores only the framing "; ", which still counts
// as empty and reads as empty text.
TEST(CookieJar, EmptyJarReadsEmpty) {
  CookieJar jar;
  EXPECT_EQ(jar.GetOrSetText("", false), "");
  EXPECT_TRUE(jar.IsEmpty());
  EXPECT_FALSE(jar.Merge(""));
  EXPECT_EQ(jar.cookieText(), "");
  EXPECT_FALSE(jar.Merge("novalue"));
  EXPECT_EQ(jar.cookieText(), "; ");
  EXPECT_TRUE(jar.IsEmpty());
  EXPECT_EQ(jar.GetOrSetText("", false), "");
}

// A known name is replaced where it stands. An empty value removes a known name and is ignored for
// an unknown one. A value of deleted, in any case, is refused for new names but stored for known
// ones. Blanks around = are dropped.
TEST(CookieJar, MergeReplacesInPlaceRemovesAndRefusesDeleted) {
  CookieJar jar;
  EXPECT_TRUE(jar.Merge("a=1; b=2"));
  EXPECT_TRUE(jar.Merge("a=3"));
  EXPECT_EQ(jar.GetOrSetText("", false), "a=3; b=2");

  EXPECT_FALSE(jar.Merge("z="));              // absent, empty value: nothing
  EXPECT_FALSE(jar.Merge("c=deleted; d=DELETED; e=Deleted"));
  EXPECT_TRUE(jar.Merge("a="));               // known, empty value: removed
  EXPECT_EQ(jar.GetOrSetText("", false), "b=2");
  EXPECT_TRUE(jar.Merge("b=deleted"));        // known: the value is kept
  EXPECT_EQ(jar.GetOrSetText("", false), "b=deleted");

  EXPECT_TRUE(jar.Merge("x = 1"));            // blanks removed
  EXPECT_EQ(jar.GetValue("x"), "1");
}

// A name matches only whole, so b does not find ab; the second argument returns the full
// name=value pair.
TEST(CookieJar, GetValueMatchesWholeNamesOnly) {
  CookieJar jar;
  jar.Merge("ab=2");
  EXPECT_EQ(jar.GetValue("b"), "");
  EXPECT_EQ(jar.GetValue("ab"), "2");
  EXPECT_EQ(jar.GetValue("ab", true), "ab=2");
}

// Delete takes a ;-separated list of names, ignoring any value part, and fails when none of them
// is present.
TEST(CookieJar, DeleteRemovesNamedEntries) {
  CookieJar jar;
  jar.Merge("a=1; b=2");
  EXPECT_TRUE(jar.Delete("a; c"));
  EXPECT_EQ(jar.GetOrSetText("", false), "b=2");
  EXPECT_FALSE(jar.Delete("c"));
  EXPECT_TRUE(jar.Delete("b=anything"));
  EXPECT_TRUE(jar.IsEmpty());
}

// Header names match in any case. Only the pair before the first ; is taken, and a later line
// replaces an earlier one (SID ends at 8). A last line without CRLF is not read.
TEST(CookieJar, MergeSetCookieReadsCompleteLinesInAnyCase) {
  CookieJar jar;
  EXPECT_TRUE(jar.MergeSetCookie("HTTP/2 200\r\nset-cookie: SID=7; Path=/\r\n"
                                 "Set-Cookie: note=a b \r\nSet-Cookie: SID=8\r\n"
                                 "Set-Cookie: last=1"));
  EXPECT_EQ(jar.GetOrSetText("", false), "SID=8; note=a b ");
  EXPECT_FALSE(jar.MergeSetCookie(""));
}

}  // namespace
}  // namespace zorvek
