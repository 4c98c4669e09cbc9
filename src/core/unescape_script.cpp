#include "core/unescape_script.h"

#include <duktape.h>

#include <memory>

namespace zorvek {

namespace {

struct HeapDeleter {
  void operator()(duk_context* ctx) const { duk_destroy_heap(ctx); }
};
using Heap = std::unique_ptr<duk_context, HeapDeleter>;

// Duktape keeps strings in extended UTF-8 where characters beyond the basic
// plane may already be split into surrogates (CESU-8); both forms are read
// back into UTF-16 units.
std::u16string UnitsFromDuktape(std::string_view s) {
  std::u16string units;
  for (std::size_t i = 0; i < s.size();) {
    auto byte = static_cast<unsigned char>(s[i]);
    std::size_t length = byte < 0x80 ? 1 : byte < 0xE0 ? 2 : byte < 0xF0 ? 3 : 4;
    char32_t code = length == 1 ? byte : length == 2 ? byte & 0x1F : length == 3 ? byte & 0x0F : byte & 0x07;
    for (std::size_t k = 1; k < length && i + k < s.size(); ++k) {
      code = code << 6 | (static_cast<unsigned char>(s[i + k]) & 0x3F);
    }
    i += length;
    if (code > 0xFFFF) {
      code -= 0x10000;
      units.push_back(static_cast<char16_t>(0xD800 + (code >> 10)));
      units.push_back(static_cast<char16_t>(0xDC00 + (code & 0x3FF)));
    } else {
      units.push_back(static_cast<char16_t>(code));
    }
  }
  return units;
}

}  // namespace

// Safe to build from outside text: the caller has turned every apostrophe
// into another character, so nothing in the body can close the literal;
// the worst a body can do is fail to compile.
std::optional<std::u16string> RunUnescapeScript(std::string_view utf8Body) {
  Heap heap(duk_create_heap_default());
  if (!heap) return std::nullopt;
  duk_context* ctx = heap.get();
  std::string source = "function xx(){var x='";
  source.append(utf8Body);
  source.append("';return unescape(x);}");
  if (duk_peval_lstring(ctx, source.data(), source.size()) != 0) return std::nullopt;
  duk_pop(ctx);
  if (!duk_get_global_string(ctx, "xx")) return std::nullopt;
  if (duk_pcall(ctx, 0) != 0 || !duk_is_string(ctx, -1)) return std::nullopt;
  duk_size_t length = 0;
  const char* result = duk_get_lstring(ctx, -1, &length);
  return UnitsFromDuktape(std::string_view(result, length));
}

}  // namespace zorvek
