#include "platform/native_text.h"

#include <iconv.h>

#include <cerrno>

namespace zorvek::platform {

namespace {

// Converts with `replacement` for a sequence the target cannot take.
std::string Convert(const char* to, const char* from, std::string_view in, const char* replacement) {
  std::string out;
  iconv_t cd = iconv_open(to, from);
  if (cd == reinterpret_cast<iconv_t>(-1)) return out;
  char* src = const_cast<char*>(in.data());
  std::size_t left = in.size();
  char buffer[4096];
  while (left > 0) {
    char* dst = buffer;
    std::size_t room = sizeof buffer;
    std::size_t rc = iconv(cd, &src, &left, &dst, &room);
    out.append(buffer, static_cast<std::size_t>(dst - buffer));
    if (rc != static_cast<std::size_t>(-1) || errno == E2BIG) continue;
    out.append(replacement);
    ++src;
    --left;
  }
  iconv_close(cd);
  return out;
}

}  // namespace

std::string NativeFromGbk(std::string_view gbk) { return Convert("UTF-8", "CP936", gbk, "\xEF\xBF\xBD"); }

std::string GbkFromNative(std::string_view utf8) { return Convert("CP936", "UTF-8", utf8, "?"); }

}  // namespace zorvek::platform
