// One private JavaScript engine (a Duktape heap) that holds a document.
//
// The engine has no host objects: no file, process or network access can be
// reached from script. Texts cross the boundary converted between GBK and the
// engine's strings. Every failure gives the empty result (empty text, 0,
// false) and is not reported.
#pragma once

#include <memory>

#include "core/text.h"

namespace zorvek {

class ScriptEngine {
 public:
  // A fresh engine, or null when no heap could be made.
  static std::shared_ptr<ScriptEngine> Create();
  ~ScriptEngine();
  ScriptEngine(const ScriptEngine&) = delete;
  ScriptEngine& operator=(const ScriptEngine&) = delete;

  // Runs `script` in the global scope; the result is not read.
  void AddCode(const Text& script);
  // Runs `statement` in the global scope and reads the value of its last
  // expression in one of three ways.
  Text EvalText(const Text& statement);
  double EvalNumber(const Text& statement);
  bool EvalBoolean(const Text& statement);
  // Sets global `name` to the JSON value of `json` (never run as script).
  // When `reparseString` is set and that value is a string, the string's
  // content is read as JSON once more. On any failure the global is null.
  void AssignParsedJson(const Text& name, const Text& json, bool reparseString);

 private:
  struct Heap;
  explicit ScriptEngine(std::unique_ptr<Heap> heap);
  std::unique_ptr<Heap> heap_;
};

}  // namespace zorvek
