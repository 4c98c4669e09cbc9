// A JSON value held in a private script engine, read and changed by path.
//
//   JsonDocument doc;                      // InitJsonDocument has run
//   doc.Parse(reply);                      // GBK text; false when not JSON
//   Text v = doc.GetText("result.version");
//   doc.Clear();
//   doc.Release();                         // also done by the destructor
//
// Parsing reads the text as JSON only; a JSON string is read as JSON once
// more (a string holding JSON yields that value; anything else leaves the
// document null). Copies share one engine, so they see one document.
#pragma once

#include "json/json_document_base.h"

namespace zorvek {

class JsonDocument : public JsonDocumentBase {
 public:
  JsonDocument() { InitJsonDocument(); }
  ~JsonDocument() { Release(); }
  JsonDocument(JsonDocument&&) = default;
  JsonDocument& operator=(JsonDocument&&) = default;

  void InitJsonDocument();
  // A new document that shares this one's engine.
  JsonDocument Copy() const;
  void CreateEngine();
  bool Parse(const Text& text);
  // A text value, or with `valueIsJson` a JSON value that is merged into an
  // existing value (elements appended to an array, members into an object).
  bool SetValue(const Text& path = {}, const Text& value = {}, bool valueIsJson = false);
  JsonDocument GetObject(const Text& path = {});
  bool Push(const Text& value = {}, const Text& path = {}, bool valueIsJson = false);
  JsonDocument GetElementObject(std::int32_t index = 0, const Text& path = {});

 private:
  JsonDocument(Text variableName, std::shared_ptr<ScriptEngine> engine)
      : JsonDocumentBase(std::move(variableName), std::move(engine)) {}
};

}  // namespace zorvek
