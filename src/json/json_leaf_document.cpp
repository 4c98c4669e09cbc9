#include "json/json_leaf_document.h"

#include "json/json_library_script.h"
#include "core/text_split.h"

namespace zorvek {

namespace {

constexpr const char* kLeafSeparator = "[2020年7月20日20时0分0秒]";

}  // namespace

void JsonLeafDocument::InitJsonLeafDocument() { Init(LeafLibraryScript()); }

JsonLeafDocument JsonLeafDocument::Copy() const { return JsonLeafDocument(variableName_, engine_); }

void JsonLeafDocument::CreateEngine() { CreateEngineWith(LeafLibraryScript()); }

// Service replies are outside input: read as JSON, never run. With `asScript`
// the JSON value is the document; without it a JSON string is read as JSON
// once more.
bool JsonLeafDocument::Parse(const Text& text, bool asScript) {
  return ParseWith(LeafLibraryScript(), text, !asScript);
}

bool JsonLeafDocument::SetValue(const Text& path, const Text& value, bool valueIsJson) {
  Text resolved = path;
  bool exists = ResolvePath(resolved);
  if (!valueIsJson) return SetTextValue(resolved, value);
  bool isObject =
      engine_ && engine_->EvalText("Object.prototype.toString.call(" + resolved + ")") == "[object Object]";
  return SetJsonValue(resolved, value, exists && isObject);
}

bool JsonLeafDocument::Exists(const Text& path) {
  Text resolved = path;
  return ResolvePath(resolved);
}

JsonLeafDocument JsonLeafDocument::GetObject(const Text& path) {
  JsonLeafDocument sub;
  sub.Parse(GetJson(path), false);
  return sub;
}

bool JsonLeafDocument::Push(const Text& value, const Text& path, bool valueIsJson, bool atFront) {
  return InsertElement(value, path, valueIsJson, atFront ? "unshift" : "push");
}

JsonLeafDocument JsonLeafDocument::GetElementObject(std::int32_t index, const Text& path) {
  JsonLeafDocument sub;
  sub.Parse(GetElementText(index, path, true), false);
  return sub;
}

// Unlike the text reads, the listing keeps U+2400 where a backslash was written.
int JsonLeafDocument::GetLeafValues(std::vector<Text>& values, const Text& path, bool recursive) {
  Text resolved = Resolved(path);
  values.clear();
  if (!engine_) return 0;
  engine_->AddCode("var str_all = new Array()");
  engine_->AddCode("get__nodeValue(" + resolved + ", " + (recursive ? "true" : "false") + ")");
  values = SplitText(engine_->EvalText(Text("str_all.join('") + kLeafSeparator + "')"), kLeafSeparator);
  return static_cast<int>(values.size());
}

}  // namespace zorvek
