#include "json/json_document.h"

#include "json/json_library_script.h"

namespace zorvek {

void JsonDocument::InitJsonDocument() { Init(JsonLibraryScript()); }

JsonDocument JsonDocument::Copy() const { return JsonDocument(variableName_, engine_); }

void JsonDocument::CreateEngine() { CreateEngineWith(JsonLibraryScript()); }

// The text is outside input (engine replies), so it is read as JSON and never
// run; a JSON string is read as JSON once more in place of a second run.
bool JsonDocument::Parse(const Text& text) { return ParseWith(JsonLibraryScript(), text, true); }

bool JsonDocument::SetValue(const Text& path, const Text& value, bool valueIsJson) {
  Text resolved = path;
  bool exists = ResolvePath(resolved);
  return valueIsJson ? SetJsonValue(resolved, value, exists) : SetTextValue(resolved, value);
}

JsonDocument JsonDocument::GetObject(const Text& path) {
  JsonDocument sub;
  sub.Parse(GetJson(path));
  return sub;
}

bool JsonDocument::Push(const Text& value, const Text& path, bool valueIsJson) {
  return InsertElement(value, path, valueIsJson, "push");
}

JsonDocument JsonDocument::GetElementObject(std::int32_t index, const Text& path) {
  JsonDocument sub;
  sub.Parse(GetElementText(index, path, true));
  return sub;
}

}  // namespace zorvek
