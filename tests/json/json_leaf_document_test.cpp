/*
 * Tests JsonLeafDocument. Its Parse can take text as script, its Exists treats null as absent, its
 * JSON SetValue merges only into objects, its Push can add at the front, and its GetLeafValues
 * lists the scalar values under a path. Sub-documents and copies are leaf documents too, and a
 * copy shares storage with its source.
 */
#include "json/json_leaf_document.h"

#include <gtest/gtest.h>

namespace zorvek {
namespace {

JsonLeafDocument Parsed(const Text& json) {
  JsonLeafDocument doc;
  EXPECT_TRUE(doc.Parse(json)) << json;
  return doc;
}

// values starts stale to show GetLeafValues replaces it; the returned count must equal the list
// size.
std::vector<Text> LeafValues(JsonLeafDocument& doc, const Text& path, bool recursive) {
  std::vector<Text> values{"stale"};
  int count = doc.GetLeafValues(values, path, recursive);
  EXPECT_EQ(count, static_cast<int>(values.size()));
  return values;
}

// As script, a JSON string stays a string (type 6) even when it holds JSON. Not as script, a
// string holding JSON is unwrapped into its object, and one holding plain script is refused.
// Running script, an endless loop inside an object, fails either way and leaves the document null.
TEST(JsonLeafDocumentParse, AsScriptKeepsAJsonStringAsText) {
  JsonLeafDocument doc;
  EXPECT_TRUE(doc.Parse(R"("1+2")", true));
  EXPECT_EQ(doc.TypeOf(), 6);
  EXPECT_EQ(doc.GetText(), "1+2");
  EXPECT_TRUE(doc.Parse(R"("{\"a\":1}")", true));
  EXPECT_EQ(doc.TypeOf(), 6);

  EXPECT_TRUE(doc.Parse(R"("{\"a\":1}")", false));
  EXPECT_EQ(doc.GetText("a"), "1");
  for (bool asScript : {false, true}) {
    EXPECT_FALSE(doc.Parse(R"({"a": (function () { while (true) {} })()})", asScript));
    EXPECT_EQ(doc.ToJson(), "null");
  }
  EXPECT_FALSE(doc.Parse(R"("1+2")", false));
}

TEST(JsonLeafDocumentParse, ServicePathsReadFromTheRoot) {
  // Member var is reached in bracket form; these paths start at the root with no variable prefix.
  JsonLeafDocument doc = Parsed(R"({"var":{"chainFileInfo":{"shareId":"s1","cloudpFile":{"fileName":"包.zip"}}},"data":"d"})");
  EXPECT_EQ(doc.GetText("['var'].chainFileInfo.shareId"), "s1");
  EXPECT_EQ(doc.GetText("['var'].chainFileInfo.cloudpFile.fileName"), "包.zip");
  EXPECT_EQ(doc.GetText("data"), "d");
}

// Exists is false for an absent member, for null and for a member of an absent member; it is true
// for false, 0 and empty text. The path argument is left as given.
TEST(JsonLeafDocumentReads, Exists) {
  JsonLeafDocument doc = Parsed(R"({"n":null,"f":false,"z":0,"e":"","o":{}})");
  const std::pair<Text, bool> cases[] = {
      {"missing", false}, {"n", false}, {"f", true}, {"z", true}, {"e", true}, {"o", true}, {"o.deeper.x", false}};
  for (const auto& [path, exists] : cases) {
    Text copy = path;
    EXPECT_EQ(doc.Exists(copy), exists) << path;
    EXPECT_EQ(copy, path);
  }
}

// A JSON literal merges deeply into an existing object. On an array, a string or null it replaces
// the value, and an empty literal is {}. Plain text keeps its backslash.
TEST(JsonLeafDocumentWrites, JsonValueMergesOnlyIntoObjects) {
  JsonLeafDocument doc = Parsed(R"({"o":{"s":"x","in":{"a":1}},"arr":[1],"t":"text","n":null})");
  EXPECT_TRUE(doc.SetValue("o", R"({"s":"y","in":{"b":2}})", true));
  EXPECT_EQ(doc.GetJson("o"), R"({"s":"y","in":{"a":1,"b":2}})");
  EXPECT_TRUE(doc.SetValue("arr", "[2]", true));
  EXPECT_EQ(doc.GetJson("arr"), "[2]");
  EXPECT_TRUE(doc.SetValue("t", R"({"k":1})", true));
  EXPECT_EQ(doc.GetJson("t"), R"({"k":1})");
  EXPECT_TRUE(doc.SetValue("n", "", true));
  EXPECT_EQ(doc.GetJson("n"), "{}");
  EXPECT_TRUE(doc.SetValue("plain", "a\\b"));
  EXPECT_EQ(doc.GetText("plain"), "a\\b");
}

// The fourth argument true puts the value first. A string member becomes a one-element array. A
// quote that breaks the literal is refused, leaving four elements.
TEST(JsonLeafDocumentWrites, PushAtFrontOrBack) {
  JsonLeafDocument doc = Parsed(R"({"a":[1,2],"s":"x"})");
  EXPECT_TRUE(doc.Push("0", "a", true, true));
  EXPECT_TRUE(doc.Push("3", "a", true, false));
  EXPECT_EQ(doc.GetJson("a"), "[0,1,2,3]");
  EXPECT_TRUE(doc.Push("first", "s", false, true));
  EXPECT_EQ(doc.GetJson("s"), R"(["first"])");
  EXPECT_FALSE(doc.Push("it's", "a", false, true));
  EXPECT_EQ(doc.GetCount("a"), 4);
}

// Non-recursive listing takes only direct scalar members and skips null, objects and arrays.
// Recursive listing also walks nested objects and arrays in order. A trailing empty value is
// dropped, while an earlier empty one stays.
TEST(JsonLeafDocumentReads, LeafValues) {
  JsonLeafDocument doc = Parsed(
      R"({"top":{"a":"x","b":2,"c":{"d":true,"g":[false,"y"]},"e":null,"h":3.5},)"
      R"("texts":["p","q"],"empty":{},"gaps":["","mid",""]})");
  struct Case {
    Text path;
    bool recursive;
    std::vector<Text> values;
  };
  const Case cases[] = {
      {"top", false, {"x", "2", "3.5"}},
      {"top", true, {"x", "2", "true", "false", "y", "3.5"}},
      {"texts", false, {"p", "q"}},
      {"missing", true, {}},
      {"empty", true, {}},
      {"gaps", false, {"", "mid"}},  // an empty last value is not listed
  };
  for (const Case& c : cases) EXPECT_EQ(LeafValues(doc, c.path, c.recursive), c.values) << c.path;

  // The bracketed time stamp inside the string splits it, so one value lists as two parts.
  ASSERT_TRUE(doc.SetValue("wrap", R"({"v":"one[2020年7月20日20时0分0秒]two"})", true));
  EXPECT_EQ(LeafValues(doc, "wrap", false), (std::vector<Text>{"one", "two"}));
}

// The listing keeps the stored substitute: U+2400, which GBK lacks.
TEST(JsonLeafDocumentReads, LeafValuesKeepTheBackslashSubstitute) {
  // The listing shows the stored substitute through GBK as ?, while GetText turns it back into the
  // backslash.
  JsonLeafDocument doc = Parsed(R"({"w":{}})");
  ASSERT_TRUE(doc.SetValue("w.path", "C:\\x"));
  EXPECT_EQ(LeafValues(doc, "w", false), (std::vector<Text>{"C:?x"}));
  EXPECT_EQ(doc.GetText("w.path"), "C:\\x");
}

// GetObject and GetElementObject return leaf documents. The copy's write is visible in doc.
TEST(JsonLeafDocumentObjects, SubDocumentsAreLeafDocuments) {
  JsonLeafDocument doc = Parsed(R"({"r":{"k":{"v":"deep"}},"l":[{"x":1}]})");
  JsonLeafDocument sub = doc.GetObject("r");
  EXPECT_EQ(LeafValues(sub, "k", false), (std::vector<Text>{"deep"}));
  EXPECT_TRUE(doc.GetElementObject(0, "l").Exists("x"));
  JsonLeafDocument copy = doc.Copy();
  ASSERT_TRUE(copy.SetValue("added", "1"));
  EXPECT_TRUE(doc.Exists("added"));
}

}  // namespace
}  // namespace zorvek
