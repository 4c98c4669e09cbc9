/*
 * Converts between GBK (named CP936 to iconv) and UTF-8 through a 4 KB buffer. A byte that cannot
 * be converted becomes a replacement mark and clears `whole`, which lets the exact form refuse the
 * text.
 */
#include "platform/native_text.h"

#include <iconv.h>

#include <cerrno>
#include <utility>

namespace zorvek::platform {

namespace {

struct Converted {
  std::string text;
  bool whole = true;  // no sequence was replaced
};

// Converts with `replacement` for a sequence the target cannot take.
Converted Convert(const char* to, const char* from, std::string_view in, const char* replacement) {
  Converted out;
  iconv_t cd = iconv_open(to, from);
  // When the converter cannot be opened, nothing is converted, and only empty input counts as
  // whole.
  if (cd == reinterpret_cast<iconv_t>(-1)) {
    out.whole = in.empty();
    return out;
  }
  char* src = const_cast<char*>(in.data());
  std::size_t left = in.size();
  char buffer[4096];
  while (left > 0) {
    char* dst = buffer;
    std::size_t room = sizeof buffer;
    std::size_t rc = iconv(cd, &src, &left, &dst, &room);
    out.text.append(buffer, static_cast<std::size_t>(dst - buffer));
    // E2BIG only means the buffer filled; its bytes were appended, so the loop goes on with the
    // rest.
    if (rc != static_cast<std::size_t>(-1) || errno == E2BIG) continue;
    out.text.append(replacement);
    out.whole = false;
    // Skips one byte and tries the next one afresh, so each skipped byte gets its own replacement.
    ++src;
    --left;
  }
  iconv_close(cd);
  return out;
}

Converted ConvertToGbk(std::string_view utf8) { return Convert("CP936", "UTF-8", utf8, "?"); }

}  // namespace

std::string NativeFromGbk(std::string_view gbk) { return Convert("UTF-8", "CP936", gbk, "\xEF\xBF\xBD").text; }

std::string GbkFromNative(std::string_view utf8) { return ConvertToGbk(utf8).text; }

std::optional<std::string> ExactGbkFromNative(std::string_view utf8) {
  Converted gbk = ConvertToGbk(utf8);
  if (!gbk.whole) return std::nullopt;
  return std::move(gbk.text);
}

}  // namespace zorvek::platform
