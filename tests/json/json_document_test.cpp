/*
 * Tests JsonDocument, a JSON tree held in a script engine and reached through dotted and bracketed
 * paths. Each test parses or builds a document, then checks the getters in plain and JSON form,
 * how writes merge, append or replace, and how text crosses into Text, whose bytes are GBK as the
 * backslash trail-byte case relies on. Paths resolve against a document variable named da. Parse
 * accepts only JSON values and leaves the document null when it refuses. GetObject gives a
 * sub-document with its own engine, while Copy shares the engine until Release drops one
 * reference.
 */
#include "json/json_document.h"

#include <gtest/gtest.h>

namespace zorvek {
namespace {

// Parses under EXPECT_TRUE, so a refused literal fails the calling test yet still returns the null
// document instead of aborting it.
JsonDocument Parsed(const Text& json) {
  JsonDocument doc;
  EXPECT_TRUE(doc.Parse(json)) << json;
  return doc;
}

// ResolvePath rewrites its argument in place into an expression on the variable da and returns
// whether that expression names a value; the GetText calls then show the rewritten paths reach
// their values.
TEST(JsonDocumentPaths, ResolveAgainstTheDocumentVariable) {
  JsonDocument doc = Parsed(R"({"result":{"files":[{"path":"/d/a.bin"}]},"dash":"-","da":{"x":"inner"}})");
  struct Case {
    Text path;
    Text resolved;
    bool found;
  };
  // An empty path becomes da itself, and any other path gets "da." (or "da" before a bracket). A
  // path already starting with "da." is kept only when that expression exists: da.result exists;
  // da.x does not, since the root lacks x, so it becomes da.da.x, which does; da.missing falls
  // back to da.da.missing, found false.
  const Case cases[] = {
      {"", "da", true},
      {"result.files[0].path", "da.result.files[0].path", true},
      {"['dash']", "da['dash']", true},
      {"dash", "da.dash", true},                     // begins with "da" yet names a member
      {"da.result", "da.result", true},              // an existing expression on the variable stays
      {"da.missing", "da.da.missing", false},        // names nothing: taken as a member path
      {"da.x", "da.da.x", true},                     // the root lacks x; its member da has one
  };
  // The path is copied because ResolvePath overwrites it.
  for (const Case& c : cases) {
    Text path = c.path;
    EXPECT_EQ(doc.ResolvePath(path), c.found) << c.path;
    EXPECT_EQ(path, c.resolved) << c.path;
  }
  EXPECT_EQ(doc.GetText("result.files[0].path"), "/d/a.bin");
  EXPECT_EQ(doc.GetText("dash"), "-");
  EXPECT_EQ(doc.GetText("da.x"), "inner");
  // A root array takes a bare bracket path: [1] of three elements is 20.
  EXPECT_EQ(Parsed("[10,20,30]").GetText("[1]"), "20");
}

// On an empty root, "da.newMember" resolves to da.da.newMember, whose parent da.da does not exist,
// so nothing is made and the root stays {}.
TEST(JsonDocumentPaths, MemberOnTheVariableThatNamesNothingIsNotCreated) {
  JsonDocument doc;
  EXPECT_FALSE(doc.SetValue("da.newMember", "v"));
  EXPECT_EQ(doc.ToJson(), "{}");
  EXPECT_TRUE(doc.SetValue("newMember", "v"));
  EXPECT_EQ(doc.ToJson(), R"({"newMember":"v"})");
}

// The codes checked are 0 for null or an absent member, 1 boolean, 2 number, 4 object, 5 array and
// 6 string. A member of an absent member gives -1, as does a function value. The empty path is the
// root object.
TEST(JsonDocumentReads, TypeCodes) {
  JsonDocument doc = Parsed(R"({"n":null,"b":true,"num":3,"o":{},"a":[],"s":"x"})");
  // A function cannot come from a JSON literal, so it is stored by evaluating script.
  ASSERT_TRUE(doc.SetExpression("f", "'(function () {})'"));
  const std::pair<Text, int> cases[] = {
      {"n", 0}, {"b", 1}, {"num", 2}, {"o", 4}, {"a", 5}, {"s", 6},
      {"missing", 0}, {"missing.deeper", -1}, {"f", -1}, {"", 4},
  };
  for (const auto& [path, code] : cases) EXPECT_EQ(doc.TypeOf(path), code) << path;
}

// Plain text is the value converted as script does it: an object gives [object Object], an array
// is joined by commas, and null is empty. The JSON flag gives the same as GetJson. Absent paths
// are empty in both forms.
TEST(JsonDocumentReads, PlainAndJsonTextForms) {
  JsonDocument doc = Parsed(R"({"n":12,"t":true,"o":{"k":"v"},"a":[1,2],"z":null,"s":"x"})");
  struct Case {
    Text path;
    Text plain;
    Text json;
  };
  const Case cases[] = {
      {"n", "12", "12"},
      {"t", "true", "true"},
      {"o", "[object Object]", R"({"k":"v"})"},
      {"a", "1,2", "[1,2]"},
      {"z", "", "null"},
      {"s", "x", R"("x")"},
      {"missing", "", ""},
      {"missing.deeper", "", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(doc.GetText(c.path), c.plain) << c.path;
    EXPECT_EQ(doc.GetText(c.path, true), c.json) << c.path;
    EXPECT_EQ(doc.GetJson(c.path), c.json) << c.path;
  }
  // Reads leave the document and its member order as parsed.
  EXPECT_EQ(doc.ToJson(), R"({"n":12,"t":true,"o":{"k":"v"},"a":[1,2],"z":null,"s":"x"})");
}

TEST(JsonDocumentReads, ElementTextsNamesAndCounts) {
  JsonDocument doc = Parsed(R"({"a":[7,"seven",{"k":1}],"o":{"z":1,"b":2,"m":3},"s":"abc"})");
  // An index past the end, 9 of 3, reads empty in either form.
  EXPECT_EQ(doc.GetElementText(0, "a"), "");  // a number element has no plain text
  EXPECT_EQ(doc.GetElementText(1, "a"), "seven");
  EXPECT_EQ(doc.GetElementText(0, "a", true), "7");
  EXPECT_EQ(doc.GetElementText(2, "a", true), R"({"k":1})");
  EXPECT_EQ(doc.GetElementText(9, "a", true), "");

  // names starts stale to show GetNames clears it first. Members come in stored order, not sorted.
  // An array, a string or an absent path gives 0 and an empty vector.
  std::vector<Text> names{"stale"};
  EXPECT_EQ(doc.GetNames(names, "o"), 3);
  EXPECT_EQ(names, (std::vector<Text>{"z", "b", "m"}));
  for (const char* path : {"a", "s", "missing"}) {
    EXPECT_EQ(doc.GetNames(names, path), 0) << path;
    EXPECT_TRUE(names.empty()) << path;
  }

  // Only arrays count. Objects, strings, absent paths and the empty path (the root object here)
  // give 0.
  EXPECT_EQ(doc.GetCount("a"), 3);
  for (const char* path : {"o", "s", "missing", ""}) EXPECT_EQ(doc.GetCount(path), 0) << path;
}

TEST(JsonDocumentWrites, TextValueRoundTripsBackslashesQuotesAndLineEnds) {
  // "嘰" has 0x5C, a backslash, as its GBK trail byte.
  const Text value = "C:\\dir\\嘰'one' \"two\"\r\nend\\";
  JsonDocument doc;
  // The GBK trail byte 0x5C must not act as an escape, so the text reads back byte for byte, and
  // non-numeric text reads as number 0.
  ASSERT_TRUE(doc.SetValue("v", value));
  EXPECT_EQ(doc.GetText("v"), value);
  EXPECT_EQ(doc.GetJson("v"), "\"C:\\dir\\嘰'one' \\\"two\\\"\\r\\nend\\\"");
  EXPECT_EQ(doc.GetNumber("v"), 0);
}

// With the JSON flag, an object literal merges into an existing object member by member, recursing
// into nested objects, so in keeps a, replaces t and gains new. An array literal is appended
// element by element, and [3] stays one element. An absent target takes the literal as is. An
// empty literal means {}, so merging it into o changes nothing.
TEST(JsonDocumentWrites, JsonValueMergesIntoObjectsAndAppendsToArrays) {
  JsonDocument doc = Parsed(R"({"o":{"s":"x","b":true,"n":1,"keep":"k","in":{"a":1,"t":"p"}},"arr":[1]})");
  EXPECT_TRUE(doc.SetValue("o", R"({"s":"y","b":false,"n":2,"in":{"t":"q","new":[1]},"add":"z"})", true));
  EXPECT_EQ(doc.GetJson("o"),
            R"({"s":"y","b":false,"n":2,"keep":"k","in":{"a":1,"t":"q","new":[1]},"add":"z"})");
  EXPECT_TRUE(doc.SetValue("arr", "[2,[3]]", true));
  EXPECT_EQ(doc.GetJson("arr"), "[1,2,[3]]");
  EXPECT_TRUE(doc.SetValue("fresh", "[4]", true));
  EXPECT_EQ(doc.GetJson("fresh"), "[4]");
  EXPECT_TRUE(doc.SetValue("empty", "", true));
  EXPECT_EQ(doc.GetJson("empty"), "{}");
  EXPECT_TRUE(doc.SetValue("o", "", true));
  EXPECT_EQ(doc.GetJson("o.keep"), R"("k")");
}

// Push turns the string s into an array that holds the pushed value. Without the JSON flag, the
// text is a string literal whose escapes apply. A text that breaks the literal, a lone quote, is
// refused, and the array keeps its three elements.
TEST(JsonDocumentWrites, PushMakesArraysAndRefusesABrokenLiteral) {
  JsonDocument doc = Parsed(R"({"s":"text","a":[1]})");
  EXPECT_TRUE(doc.Push("x", "s"));
  EXPECT_EQ(doc.GetJson("s"), R"(["x"])");
  EXPECT_TRUE(doc.Push(R"({"k":2})", "a", true));
  EXPECT_TRUE(doc.Push("tab\\t", "a"));  // the literal's escapes take effect
  EXPECT_EQ(doc.GetJson("a"), R"([1,{"k":2},"tab\t"])");
  EXPECT_FALSE(doc.Push("it's", "a"));
  EXPECT_EQ(doc.GetCount("a"), 3);
}

// SetElement replaces by index, as text or as JSON. RemoveElement drops index 0 and shifts the
// rest, and fails on a string member.
TEST(JsonDocumentWrites, ElementsNumbersDeleteAndClear) {
  JsonDocument doc = Parsed(R"({"a":[1,2,3],"m":"x"})");
  EXPECT_TRUE(doc.SetElement(1, "a", "two"));
  EXPECT_TRUE(doc.SetElement(2, "a", "[3]", true));
  EXPECT_TRUE(doc.RemoveElement(0, "a"));
  EXPECT_EQ(doc.GetJson("a"), R"(["two",[3]])");
  EXPECT_FALSE(doc.RemoveElement(0, "m"));

  // Written with 13 significant digits, read back as the engine writes numbers.
  const std::pair<double, Text> numbers[] = {
      {1.0 / 3, "0.3333333333333"}, {2.0 / 3, "0.6666666666667"}, {12.5, "12.5"}, {-42, "-42"}, {1e21, "1e+21"}};
  // SetNumber rounds to 13 significant digits, so 1/3 is stored as 0.3333333333333, and the engine
  // prints its own form, 1e21 as 1e+21.
  for (const auto& [number, json] : numbers) {
    EXPECT_TRUE(doc.SetNumber("n", number));
    EXPECT_EQ(doc.GetJson("n"), json);
  }
  // The last number set, 1e21, reads back exactly, and an absent member reads 0.
  EXPECT_EQ(doc.GetNumber("n"), 1e21);
  EXPECT_EQ(doc.GetNumber("missing"), 0);

  // A deleted member reports 0, like null. Clear resets the document to an empty object.
  EXPECT_TRUE(doc.Delete("m"));
  EXPECT_EQ(doc.TypeOf("m"), 0);
  EXPECT_TRUE(doc.Clear());
  EXPECT_EQ(doc.ToJson(), "{}");
}

TEST(JsonDocumentWrites, ExpressionIsEvaluatedAndItsValueStored) {
  JsonDocument doc;
  // The argument is a quoted script literal whose content is evaluated, so '1+2' stores 3, and an
  // unfinished expression fails.
  EXPECT_TRUE(doc.SetExpression("sum", "'1+2'"));
  EXPECT_EQ(doc.GetNumber("sum"), 3);
  EXPECT_FALSE(doc.SetExpression("bad", "'1+'"));
}

// Characters the engine's own stringify leaves raw are written as \u escapes.
TEST(JsonDocumentWrites, CompactJsonEscapes) {
  JsonDocument doc;
  ASSERT_TRUE(doc.SetExpression("s", R"('"\\u0001\\u007f\\u009f\\u00ad\\u0601\\u200d\\u2028\\u206f\\ufeff\\ufff5\\b\\f/\\u2400"')"));
  EXPECT_EQ(doc.GetJson("s"), R"("\u0001\u007f\u009f\u00ad\u0601\u200d\u2028\u206f\ufeff\ufff5\b\f/\")");
  // Members holding undefined or a function are left out. Inside an array, undefined, NaN and
  // Infinity become null.
  ASSERT_TRUE(doc.SetExpression("o", "'({a: undefined, f: function () {}, x: [undefined, NaN, Infinity]})'"));
  EXPECT_EQ(doc.GetJson("o"), R"({"x":[null,null,null]})");
}

// Each Parse replaces the whole document, dropping b. A JSON string whose content is JSON is
// parsed again into that value. Blanks around the text are allowed.
TEST(JsonDocumentParse, ReadsJsonAndStartsFresh) {
  JsonDocument doc = Parsed(R"({"a":1})");
  ASSERT_TRUE(doc.SetValue("b", "2"));
  EXPECT_TRUE(doc.Parse(R"({"c":3})"));
  EXPECT_EQ(doc.ToJson(), R"({"c":3})");
  EXPECT_TRUE(doc.Parse(R"("{\"x\":[1]}")"));  // a JSON string holding JSON yields that value
  EXPECT_EQ(doc.ToJson(), R"({"x":[1]})");
  EXPECT_TRUE(doc.Parse("  [1, 2]  "));
  EXPECT_EQ(doc.GetCount(), 2);
}

// Replies come from outside: nothing in them may run.
TEST(JsonDocumentParse, RefusesScriptAndLeavesTheDocumentNull) {
  // Each text is either no JSON at all, a JSON null, a string whose content is not JSON, or
  // script. A fresh document is used for each, and every refusal leaves it null: type 0, "null"
  // from both serialisations, and empty texts and counts.
  const Text texts[] = {
      "",
      "{a:1}",
      "null",
      R"("1+2")",
      R"("undefinedName")",
      R"({"a": (function () { return 1; })()})",
      "(function () { while (true) {} })()",
      R"("while (true) {}")",
      "{\"a\":1}; while (true) {}",
      R"js("(function () { return {a: 1}; })()")js",  // a string whose content would run
  };
  for (const Text& text : texts) {
    JsonDocument doc;
    EXPECT_FALSE(doc.Parse(text)) << text;
    EXPECT_EQ(doc.TypeOf(), 0) << text;
    EXPECT_EQ(doc.ToJson(), "null") << text;
    EXPECT_EQ(doc.GetJson(), "null") << text;
    EXPECT_EQ(doc.GetText(), "") << text;
    EXPECT_EQ(doc.GetText("a"), "") << text;
    EXPECT_EQ(doc.GetCount(), 0) << text;
  }
}

TEST(JsonDocumentParse, ChineseAndEmojiCrossTheBoundary) {
  // UTF-8 names and values come back as GBK. The emoji, made from a surrogate pair, has no GBK
  // form, so it becomes ? in both plain and JSON output.
  JsonDocument doc = Parsed(R"({"名称":"中文值","face":"\ud83d\ude00"})");
  EXPECT_EQ(doc.GetText("名称"), "中文值");
  EXPECT_EQ(doc.GetText("face"), "?");
  EXPECT_EQ(doc.GetJson("face"), "\"?\"");
  std::vector<Text> names;
  ASSERT_EQ(doc.GetNames(names), 2);
  EXPECT_EQ(names[0], "名称");
  EXPECT_EQ(doc.GetJson("名称"), "\"中文值\"");
}

TEST(JsonDocumentObjects, SubDocumentsCopiesAndRelease) {
  JsonDocument doc = Parsed(R"({"result":{"info":{"name":"n"}},"list":[{"k":"v"},5]})");
  // GetObject returns a detached sub-document, and an absent path gives a null one.
  JsonDocument sub = doc.GetObject("result");
  EXPECT_EQ(sub.GetText("info.name"), "n");
  ASSERT_TRUE(sub.SetValue("info.name", "changed"));
  EXPECT_EQ(doc.GetText("result.info.name"), "n");  // a sub-document has its own engine
  EXPECT_EQ(doc.GetElementObject(0, "list").GetText("k"), "v");
  EXPECT_EQ(doc.GetObject("missing").ToJson(), "null");

  // Copy shares the engine, so a write through the copy shows in doc. Release cuts only the copy
  // off: it reads empty, TypeOf gives -1 and Parse fails.
  JsonDocument copy = doc.Copy();
  EXPECT_EQ(copy.GetEngine(), doc.GetEngine());
  ASSERT_TRUE(copy.SetValue("added", "yes"));
  EXPECT_EQ(doc.GetText("added"), "yes");
  copy.Release();
  EXPECT_EQ(copy.GetText("added"), "");
  EXPECT_EQ(copy.TypeOf(), -1);
  EXPECT_FALSE(copy.Parse("{}"));
  EXPECT_EQ(doc.GetText("added"), "yes");  // the engine lives on with its last reference
}

}  // namespace
}  // namespace zorvek
