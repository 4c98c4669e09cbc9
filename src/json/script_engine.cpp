/*
 * Wraps one Duktape heap for the document classes. Each evaluation converts the statement from
 * GBK, runs it as a protected eval, then reads or coerces the value on top of the stack and pops
 * it, so the stack is back at its old depth after every call. JSON goes through Duktape's decoder
 * in a safe call, never through eval.
 */
#include "json/script_engine.h"

#include <duktape.h>

#include <cmath>

#include "json/engine_string.h"

namespace zorvek {

struct ScriptEngine::Heap {
  duk_context* ctx = nullptr;
  ~Heap() {
    if (ctx) duk_destroy_heap(ctx);
  }
};

namespace {

// Runs `statement`; on success its value is left on the stack.
bool Run(duk_context* ctx, const Text& statement) {
  std::string source = GbkToEngineString(statement);
  // On failure the error object is on the stack; popping it leaves the stack as it was before the
  // call.
  if (duk_peval_lstring(ctx, source.data(), source.size()) == 0) return true;
  duk_pop(ctx);
  return false;
}

// Safe-call body: [json] -> [value]; a string is read once more when the
// flag in `udata` says so.
duk_ret_t DecodeJson(duk_context* ctx, void* udata) {
  bool reparseString = *static_cast<bool*>(udata);
  duk_json_decode(ctx, -1);
  // Example: the JSON text "\"[1,2]\"" decodes to the string [1,2] and then to the array.
  if (reparseString && duk_is_string(ctx, -1)) duk_json_decode(ctx, -1);
  return 1;
}

}  // namespace

ScriptEngine::ScriptEngine(std::unique_ptr<Heap> heap) : heap_(std::move(heap)) {}

ScriptEngine::~ScriptEngine() = default;

std::shared_ptr<ScriptEngine> ScriptEngine::Create() {
  auto heap = std::make_unique<Heap>();
  heap->ctx = duk_create_heap_default();
  if (!heap->ctx) return nullptr;
  return std::shared_ptr<ScriptEngine>(new ScriptEngine(std::move(heap)));
}

void ScriptEngine::AddCode(const Text& script) {
  if (Run(heap_->ctx, script)) duk_pop(heap_->ctx);
}

Text ScriptEngine::EvalText(const Text& statement) {
  duk_context* ctx = heap_->ctx;
  if (!Run(ctx, statement)) return {};
  Text result;
  if (duk_is_string(ctx, -1) || duk_is_number(ctx, -1) || duk_is_boolean(ctx, -1)) {
    duk_size_t length = 0;
    const char* s = duk_to_lstring(ctx, -1, &length);
    result = EngineStringToGbk({s, length});
  }
  duk_pop(ctx);
  return result;
}

double ScriptEngine::EvalNumber(const Text& statement) {
  duk_context* ctx = heap_->ctx;
  if (!Run(ctx, statement)) return 0;
  double result = 0;
  if (duk_is_number(ctx, -1)) {
    result = duk_get_number(ctx, -1);
  } else if (duk_is_boolean(ctx, -1) || duk_is_string(ctx, -1)) {
    result = duk_to_number(ctx, -1);
    // A string such as abc coerces to NaN and is reported as 0.
    if (std::isnan(result)) result = 0;
  }
  duk_pop(ctx);
  return result;
}

bool ScriptEngine::EvalBoolean(const Text& statement) {
  duk_context* ctx = heap_->ctx;
  if (!Run(ctx, statement)) return false;
  bool result = duk_to_boolean(ctx, -1) != 0;
  duk_pop(ctx);
  return result;
}

void ScriptEngine::AssignParsedJson(const Text& name, const Text& json, bool reparseString) {
  duk_context* ctx = heap_->ctx;
  std::string source = GbkToEngineString(json);
  duk_push_lstring(ctx, source.data(), source.size());
  // A malformed text throws inside the safe call. The error left on the stack is swapped for null,
  // which the global then holds.
  if (duk_safe_call(ctx, DecodeJson, &reparseString, 1, 1) != DUK_EXEC_SUCCESS) {
    duk_pop(ctx);
    duk_push_null(ctx);
  }
  std::string global = GbkToEngineString(name);
  duk_put_global_lstring(ctx, global.data(), global.size());
}

}  // namespace zorvek
