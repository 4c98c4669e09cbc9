// What the two JSON document classes share: a variable name ("da") and a
// reference to a script engine that holds the document under that name.
//
// A path is a script expression relative to the document ("result.files[0]",
// "['var'].id"); the empty path is the whole document. Text values written
// with SetValue keep U+2400 in place of each backslash; the text reads turn it
// back. Every failure gives the empty result (empty text, 0, false).
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "core/text.h"
#include "json/script_engine.h"

namespace zorvek {

class JsonDocumentBase {
 public:
  JsonDocumentBase(const JsonDocumentBase&) = delete;
  JsonDocumentBase& operator=(const JsonDocumentBase&) = delete;
  JsonDocumentBase(JsonDocumentBase&&) = default;
  JsonDocumentBase& operator=(JsonDocumentBase&&) = default;

  // Ends this object's reference to the engine; later calls give empty results.
  void Release();
  bool Clear();
  Text ToJson();
  // Evaluates `expression` as script (caller code, never outside input).
  bool SetExpression(const Text& path = {}, const Text& expression = {});
  // Rewrites `path` into an expression on the document variable; true when
  // the value there is not null.
  bool ResolvePath(Text& path);
  // 0 null or missing, 1 Boolean, 2 Number, 4 Object, 5 Array, 6 String,
  // -1 anything else or a path that cannot be evaluated.
  std::int32_t TypeOf(const Text& path = {});
  Text GetText(const Text& path = {}, bool asJson = false);
  int GetNames(std::vector<Text>& names, const Text& path = {});
  int GetCount(const Text& path = {});
  Text GetElementText(std::int32_t index = 0, const Text& path = {}, bool asJson = false);
  bool SetElement(std::int32_t index = 0, const Text& path = {}, const Text& value = {},
                  bool valueIsJson = false);
  bool RemoveElement(std::int32_t index = 0, const Text& path = {});
  bool Delete(const Text& path = {});
  bool SetNumber(const Text& path = {}, double number = 0);
  double GetNumber(const Text& path = {});
  Text GetJson(const Text& path = {});
  std::shared_ptr<ScriptEngine> GetEngine() const { return engine_; }

 protected:
  JsonDocumentBase() = default;
  JsonDocumentBase(Text variableName, std::shared_ptr<ScriptEngine> engine);

  // Sets the name to "da" and makes a fresh engine running `library`.
  void Init(const char* library);
  void CreateEngineWith(const char* library);
  // Fresh engine, then the document from `text` read as JSON.
  bool ParseWith(const char* library, const Text& text, bool reparseString);
  // Value writes at an already resolved path: a text (stored with U+2400 for
  // each backslash), or a JSON value merged into what stands there or
  // assigned in its place.
  bool SetTextValue(const Text& resolved, const Text& value);
  bool SetJsonValue(const Text& resolved, const Text& value, bool merge);
  bool InsertElement(const Text& value, const Text& path, bool valueIsJson, const char* method);
  Text Resolved(const Text& path);

  Text variableName_;
  std::shared_ptr<ScriptEngine> engine_;
};

}  // namespace zorvek
