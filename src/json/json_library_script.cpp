#include "json/json_library_script.h"

#include <string>

namespace zorvek {

namespace {

constexpr const char* kCount = R"JS(
function get__count(c) {
  return Object.prototype.toString.call(c) == '[object Array]' ? c.length : 0;
}
)JS";

// Inherited members count too; the function test keeps out the two methods
// that the JSON part adds to every object.
constexpr const char* kNames = R"JS(
function get__name_All(a) {
  if (Object.prototype.toString.call(a) != '[object Object]') return '';
  var names = [];
  for (var k in a) {
    if (typeof a[k] != 'function') names.push(k);
  }
  return names.join('\r\n');
}
)JS";

// A number member takes the source's member, as texts and Booleans do.
constexpr const char* kExtend = R"JS(
function get__extend(target, source) {
  if (Object.prototype.toString.call(target) == '[object Array]') {
    for (var i = 0; i < source.length; i++) target.push(source[i]);
    return target;
  }
  for (var k in source) {
    switch (typeof target[k]) {
      case 'string': case 'boolean': case 'undefined': case 'number':
        target[k] = source[k];
        break;
      case 'object':
        target[k] = get__extend(target[k], source[k]);
        break;
    }
  }
  return target;
}
)JS";

// The engine has JSON.stringify and JSON.parse of its own. Its stringify
// leaves a few characters raw that the compact form writes as \u escapes,
// so the output is finished here; only characters inside strings can be
// among them.
constexpr const char* kJson = R"JS(
(function () {
  if (typeof JSON != 'object') JSON = {};
  var hex = function (c) {
    return '\\u' + ('0000' + c.charCodeAt(0).toString(16)).slice(-4);
  };
  var escapable = /[\u007f-\u009f\u00ad\u0600-\u0604\u070f\u17b4\u17b5\u200c-\u200f\u2028-\u202f\u2060-\u206f\ufeff\ufff0-\uffff]/g;
  if (typeof JSON.stringify == 'function') {
    var own = JSON.stringify;
    JSON.stringify = function (value, replacer, space) {
      var text = own(value, replacer, space);
      return typeof text == 'string' ? text.replace(escapable, hex) : text;
    };
  }
  var plain = function () { return this.valueOf(); };
  if (typeof Date.prototype.toJSON != 'function') {
    Date.prototype.toJSON = function () {
      return isFinite(this.valueOf()) ? this.toISOString() : null;
    };
  }
  if (typeof String.prototype.toJSON != 'function') String.prototype.toJSON = plain;
  if (typeof Number.prototype.toJSON != 'function') Number.prototype.toJSON = plain;
  if (typeof Boolean.prototype.toJSON != 'function') Boolean.prototype.toJSON = plain;
  Object.prototype.toJSONString = function () { return JSON.stringify(this); };
  Object.prototype.parseJSON = function () { return JSON.parse(String(this)); };
})();
)JS";

constexpr const char* kNodeValue = R"JS(
function get__nodeValue(str_json, recursion) {
  for (var k in str_json) {
    var value = str_json[k];
    switch (Object.prototype.toString.call(value)) {
      case '[object Object]': case '[object Array]':
        if (recursion) get__nodeValue(value, recursion);
        break;
      case '[object String]': case '[object Number]': case '[object Boolean]':
        str_all.push(value);
        break;
    }
  }
  return str_all;
}
)JS";

}  // namespace

const char* JsonLibraryScript() {
  static const std::string script = std::string(kCount) + kNames + kExtend + kJson;
  return script.c_str();
}

const char* LeafLibraryScript() {
  static const std::string script = std::string(kNodeValue) + JsonLibraryScript();
  return script.c_str();
}

}  // namespace zorvek
