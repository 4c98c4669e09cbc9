// The second JSON document class: as JsonDocument, plus an existence test,
// insertion at the front of an array, the list of leaf values of a member
// and parsing without the second reading of a JSON string. A JSON value is
// merged only into an object; anything else is replaced by it.
#pragma once

#include "json/json_document_base.h"

namespace zorvek {

class JsonLeafDocument : public JsonDocumentBase {
 public:
  JsonLeafDocument() { InitJsonLeafDocument(); }
  ~JsonLeafDocument() { Release(); }
  JsonLeafDocument(JsonLeafDocument&&) = default;
  JsonLeafDocument& operator=(JsonLeafDocument&&) = default;

  void InitJsonLeafDocument();
  JsonLeafDocument Copy() const;
  void CreateEngine();
  // With `asScript` the JSON value is taken as it is (a JSON string stays a
  // string); without it as JsonDocument::Parse does.
  bool Parse(const Text& text, bool asScript = false);
  bool SetValue(const Text& path = {}, const Text& value = {}, bool valueIsJson = false);
  bool Exists(const Text& path = {});
  JsonLeafDocument GetObject(const Text& path = {});
  bool Push(const Text& value = {}, const Text& path = {}, bool valueIsJson = false,
            bool atFront = false);
  JsonLeafDocument GetElementObject(std::int32_t index = 0, const Text& path = {});
  // Texts, numbers and Booleans among the members at `path`, in enumeration
  // order; with `recursive`, nested values depth first at their member's place.
  int GetLeafValues(std::vector<Text>& values, const Text& path = {}, bool recursive = false);

 private:
  JsonLeafDocument(Text variableName, std::shared_ptr<ScriptEngine> engine)
      : JsonDocumentBase(std::move(variableName), std::move(engine)) {}
};

}  // namespace zorvek
