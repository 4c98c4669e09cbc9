/*
 * Builds script statements from paths and values and has the shared ScriptEngine evaluate them
 * against one script variable that holds the document. Each accessor first resolves its path
 * against that variable, then evaluates a read or an assignment. With no engine, each method
 * returns false, empty, 0 or -1. Backslashes in stored text are held as a substitute character:
 * SetTextValue swaps them in, and every text read swaps them back.
 */
#include "json/json_document_base.h"

#include <charconv>
#include <cmath>
#include <limits>

#include "core/text_search.h"
#include "core/text_split.h"

namespace zorvek {

namespace {

// Every text read ends in this, turning the backslash substitute back.
constexpr const char* kRestoreBackslashes = ".replace(str_reg, '\\\\')";

// For da.a this yields JSON.stringify(da.a) followed by the replace call, so the serialized text
// has its backslashes back.
Text Stringified(const Text& expression) {
  return "JSON.stringify(" + expression + ")" + kRestoreBackslashes;
}

Text Indexed(const Text& resolved, std::int32_t index) {
  return resolved + "[" + std::to_string(index) + "]";
}

// Text values are only wrapped in single quotes here; JSON values go into the statement as
// written.
Text ValueOperand(const Text& value, bool valueIsJson) {
  return valueIsJson ? value : "'" + value + "'";
}

// Makes `value` the body of a single-quoted script string; works on GBK
// characters, so a trail byte is never taken for a backslash.
Text EscapeForQuotedString(std::string_view value) {
  Text out;
  for (std::size_t i = 0; i < value.size();) {
    int width = GbkCharWidth(value, i);
    char c = value[i];
    if (width == 2) {
      out.append(value.substr(i, 2));
    } else if (c == '\\' || c == '\'' || c == '"') {
      out += '\\';
      out += c;
    } else if (c == '\r') {
      out += "\\r";
    } else if (c == '\n') {
      out += "\\n";
    } else {
      out += c;
    }
    i += static_cast<std::size_t>(width);
  }
  return out;
}

// At most 13 significant digits, as "%.13g" writes them, whatever the locale.
Text NumberText(double number) {
  char buffer[64];
  // For 0.1 + 0.2 this writes 0.3, because 13 significant digits stop before the binary rounding
  // error shows.
  auto result = std::to_chars(buffer, buffer + sizeof buffer, number, std::chars_format::general, 13);
  return Text(buffer, result.ptr);
}

// Clamps to the int range and maps NaN to 0, so a count of 3.9 gives 3 and an infinite one gives
// the int maximum.
int TruncatedInt(double number) {
  if (std::isnan(number)) return 0;
  double cut = std::trunc(number);
  if (cut >= std::numeric_limits<int>::max()) return std::numeric_limits<int>::max();
  if (cut <= std::numeric_limits<int>::min()) return std::numeric_limits<int>::min();
  return static_cast<int>(cut);
}

}  // namespace

JsonDocumentBase::JsonDocumentBase(Text variableName, std::shared_ptr<ScriptEngine> engine)
    : variableName_(std::move(variableName)), engine_(std::move(engine)) {}

void JsonDocumentBase::Init(const char* library) {
  // The document lives in the script variable da, which every statement below names.
  variableName_ = "da";
  CreateEngineWith(library);
}

void JsonDocumentBase::CreateEngineWith(const char* library) {
  engine_ = ScriptEngine::Create();
  if (!engine_) return;
  engine_->AddCode(library);
  // Declares the document as an empty object, the substitute character (char code 9216), and a
  // global regex that text reads use to turn the substitute back into backslashes.
  engine_->AddCode("var " + variableName_ +
                   " = {}, str_Code = String.fromCharCode(9216), str_reg = new RegExp(str_Code, 'g')");
}

void JsonDocumentBase::Release() {
  // Dropping the shared pointer ends this document's use of the engine; copies that hold it keep
  // the engine alive.
  engine_.reset();
  variableName_.clear();
}

bool JsonDocumentBase::ParseWith(const char* library, const Text& text, bool reparseString) {
  if (engine_) CreateEngineWith(library);
  if (!engine_) return false;
  // The variable is reset to null first, so a failed parse leaves null and the test below returns
  // false.
  engine_->AddCode("var " + variableName_ + " = null");
  engine_->AssignParsedJson(variableName_, text, reparseString);
  return engine_->EvalBoolean(variableName_ + " != null");
}

bool JsonDocumentBase::Clear() { return engine_ && engine_->EvalBoolean(variableName_ + " = {}"); }

Text JsonDocumentBase::ToJson() { return engine_ ? engine_->EvalText(Stringified(variableName_)) : Text(); }

bool JsonDocumentBase::SetExpression(const Text& path, const Text& expression) {
  Text resolved = Resolved(path);
  // The expression goes through eval, so it is run as script rather than read as JSON.
  return engine_ && engine_->EvalBoolean(resolved + " = eval(" + expression + ")");
}

bool JsonDocumentBase::ResolvePath(Text& path) {
  if (!engine_) return false;
  const Text& name = variableName_;
  // A path that already starts with the variable name and holds a value is kept as is. Otherwise,
  // "result.version" becomes da.result.version, "[0]" becomes da[0], and an empty path becomes da.
  if (path.compare(0, name.size(), name) == 0 && engine_->EvalBoolean(path + " != null")) return true;
  if (path.empty()) {
    path = name;
  } else if (path.front() == '[') {
    path = name + path;
  } else {
    path = name + "." + path;
  }
  // Reports whether the rewritten path holds a value; callers use the rewritten path even when it
  // holds none.
  return engine_->EvalBoolean(path + " != null");
}

Text JsonDocumentBase::Resolved(const Text& path) {
  Text resolved = path;
  ResolvePath(resolved);
  return resolved;
}

std::int32_t JsonDocumentBase::TypeOf(const Text& path) {
  Text resolved = Resolved(path);
  if (!engine_) return -1;
  // Null and undefined both compare equal to null, so both give 0.
  if (engine_->EvalBoolean(resolved + " == null")) return 0;
  Text kind = engine_->EvalText("Object.prototype.toString.call(" + resolved + ")");
  if (kind == "[object String]") return 6;
  if (kind == "[object Array]") return 5;
  if (kind == "[object Object]") return 4;
  if (kind == "[object Number]") return 2;
  if (kind == "[object Boolean]") return 1;
  // Any other class, such as Date or Function, gives -1.
  return -1;
}

Text JsonDocumentBase::GetText(const Text& path, bool asJson) {
  Text resolved = Resolved(path);
  if (!engine_) return {};
  return engine_->EvalText(asJson ? Stringified(resolved) : resolved + ".toString()" + kRestoreBackslashes);
}

int JsonDocumentBase::GetNames(std::vector<Text>& names, const Text& path) {
  Text resolved = Resolved(path);
  // The script library's helper returns a single text, which is split here at each \r\n into
  // names.
  names = engine_ ? SplitText(engine_->EvalText("get__name_All(" + resolved + ")"), "\r\n")
                  : std::vector<Text>();
  return static_cast<int>(names.size());
}

int JsonDocumentBase::GetCount(const Text& path) {
  Text resolved = Resolved(path);
  return engine_ ? TruncatedInt(engine_->EvalNumber("get__count(" + resolved + ")")) : 0;
}

Text JsonDocumentBase::GetElementText(std::int32_t index, const Text& path, bool asJson) {
  Text element = Indexed(Resolved(path), index);
  if (!engine_) return {};
  // Without asJson the element's own value is read, with its backslashes restored.
  return engine_->EvalText(asJson ? Stringified(element) : element + kRestoreBackslashes);
}

bool JsonDocumentBase::SetElement(std::int32_t index, const Text& path, const Text& value, bool valueIsJson) {
  Text element = Indexed(Resolved(path), index);
  return engine_ && engine_->EvalBoolean(element + " = " + ValueOperand(value, valueIsJson));
}

bool JsonDocumentBase::RemoveElement(std::int32_t index, const Text& path) {
  Text resolved = Resolved(path);
  // splice(index, 1) removes one element and shifts the rest down; an index past the end removes
  // nothing.
  return engine_ && engine_->EvalBoolean(resolved + ".splice(" + std::to_string(index) + ", 1)");
}

bool JsonDocumentBase::Delete(const Text& path) {
  Text resolved = Resolved(path);
  return engine_ && engine_->EvalBoolean("delete " + resolved);
}

bool JsonDocumentBase::SetNumber(const Text& path, double number) {
  Text resolved = Resolved(path);
  return engine_ && engine_->EvalBoolean(resolved + " = " + NumberText(number));
}

double JsonDocumentBase::GetNumber(const Text& path) {
  Text resolved = Resolved(path);
  return engine_ ? engine_->EvalNumber(resolved) : 0;
}

Text JsonDocumentBase::GetJson(const Text& path) {
  Text resolved = Resolved(path);
  return engine_ ? engine_->EvalText(Stringified(resolved)) : Text();
}

bool JsonDocumentBase::SetTextValue(const Text& resolved, const Text& value) {
  return engine_ &&
         engine_->EvalBoolean(resolved + " = '" + EscapeForQuotedString(value) + "'.replace(/\\\\/g, str_Code)");
}

bool JsonDocumentBase::SetJsonValue(const Text& resolved, const Text& value, bool merge) {
  if (!engine_) return false;
  // An empty value stands for an empty object.
  const Text& json = value.empty() ? Text("{}") : value;
  // With merge, get__extend combines the new JSON with the existing value; otherwise eval replaces
  // the value outright.
  if (merge) return engine_->EvalBoolean(resolved + " = get__extend(" + resolved + ", " + json + ")");
  return engine_->EvalBoolean(resolved + " = eval(" + json + ")");
}

bool JsonDocumentBase::InsertElement(const Text& value, const Text& path, bool valueIsJson, const char* method) {
  Text resolved = Resolved(path);
  if (!engine_) return false;
  // A path that is not an array, including a missing one, is replaced by an empty array before the
  // method runs, so pushing onto a scalar discards that scalar.
  Text statement = "if (Object.prototype.toString.call(" + resolved + ") != '[object Array]') { " + resolved +
                   " = new Array() } " + resolved + "." + method + "(" + ValueOperand(value, valueIsJson) + ")";
  return engine_->EvalBoolean(statement);
}

}  // namespace zorvek
