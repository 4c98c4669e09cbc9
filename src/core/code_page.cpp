#include "core/code_page.h"

#include <iconv.h>

#include <algorithm>
#include <cerrno>
#include <string>

namespace zorvek {

namespace {

const char* IconvName(int codePage) {
  switch (codePage) {
    case kCodePageUtf8: return "UTF-8";
    case kCodePageAnsi:
    case kCodePageGbk: return "CP936";
    default: {
      thread_local std::string name;
      name = "CP" + std::to_string(codePage);
      return name.c_str();
    }
  }
}

class Iconv {
 public:
  Iconv(const char* to, const char* from) : cd_(iconv_open(to, from)) {}
  ~Iconv() {
    if (ok()) iconv_close(cd_);
  }
  Iconv(const Iconv&) = delete;
  Iconv& operator=(const Iconv&) = delete;
  bool ok() const { return cd_ != reinterpret_cast<iconv_t>(-1); }
  // Converts as much as it can; returns errno of the stop (0 when all done).
  int Step(const char*& in, std::size_t& inLeft, std::string& out) {
    char buffer[4096];
    char* dst = buffer;
    std::size_t room = sizeof buffer;
    std::size_t rc = iconv(cd_, const_cast<char**>(&in), &inLeft, &dst, &room);
    int error = rc == static_cast<std::size_t>(-1) ? errno : 0;
    out.append(buffer, static_cast<std::size_t>(dst - buffer));
    return error;
  }

 private:
  iconv_t cd_;
};

// Multibyte to UTF-16LE units; a malformed sequence becomes U+FFFD.
std::string DecodeToUtf16(std::string_view src, int codePage) {
  Iconv cv("UTF-16LE", IconvName(codePage));
  std::string out;
  if (!cv.ok()) return out;
  const char* in = src.data();
  std::size_t left = src.size();
  while (left > 0) {
    int error = cv.Step(in, left, out);
    if (error == E2BIG || error == 0) continue;
    out.append("\xFD\xFF", 2);
    if (error == EINVAL) break;
    ++in;
    --left;
  }
  return out;
}

std::size_t Utf16UnitsOfCharAt(std::string_view units, std::size_t at) {
  if (at + 4 > units.size()) return 2;
  unsigned hi = static_cast<unsigned char>(units[at]) | static_cast<unsigned char>(units[at + 1]) << 8;
  unsigned lo = static_cast<unsigned char>(units[at + 2]) | static_cast<unsigned char>(units[at + 3]) << 8;
  bool pair = hi >= 0xD800 && hi < 0xDC00 && lo >= 0xDC00 && lo < 0xE000;
  return pair ? 4 : 2;
}

// UTF-16LE units to a multibyte code page; a character the code page lacks
// becomes "?" (for UTF-8, a lone surrogate becomes U+FFFD). A high surrogate
// as the last unit (iconv's "incomplete" stop) is replaced like any other.
std::string EncodeFromUtf16(std::string_view units, int codePage) {
  Iconv cv(IconvName(codePage), "UTF-16LE");
  std::string out;
  if (!cv.ok()) return out;
  const char* in = units.data();
  std::size_t left = units.size();
  while (left > 0) {
    int error = cv.Step(in, left, out);
    if (error == E2BIG || error == 0) continue;
    std::size_t skip = Utf16UnitsOfCharAt(units, static_cast<std::size_t>(in - units.data()));
    out.append(codePage == kCodePageUtf8 ? "\xEF\xBF\xBD" : "?");
    in += skip;
    left -= std::min(skip, left);
  }
  return out;
}

std::string_view UpToZeroByte(std::string_view s) { return s.substr(0, s.find('\0')); }

std::string_view AsView(const Bytes& b) {
  return {reinterpret_cast<const char*>(b.data()), b.size()};
}

// Units up to (without) the first zero unit; an odd last byte counts as a
// unit whose high byte is zero, as if two zero bytes had been appended.
std::string UnitsUpToZero(const Bytes& utf16) {
  std::string units;
  for (std::size_t i = 0; i < utf16.size(); i += 2) {
    std::uint8_t lo = utf16[i];
    std::uint8_t hi = i + 1 < utf16.size() ? utf16[i + 1] : 0;
    if (lo == 0 && hi == 0) break;
    units.push_back(static_cast<char>(lo));
    units.push_back(static_cast<char>(hi));
  }
  return units;
}

}  // namespace

Bytes ConvertBytesToUtf16(const Bytes& data, int codePage) {
  std::string_view src = UpToZeroByte(AsView(data));
  if (src.empty()) return {};
  std::string units = DecodeToUtf16(src, codePage);
  units.append(2, '\0');
  return ToBytes(units);
}

Bytes ConvertTextToUtf16(std::string_view text, int codePage) {
  return ConvertBytesToUtf16(ToBytes(text), codePage);
}

Bytes ConvertUtf8BytesToUtf16(const Bytes& data, int codePage) { return ConvertBytesToUtf16(data, codePage); }

Bytes ConvertUtf16ToBytes(const Bytes& utf16, int codePage) {
  std::string units = UnitsUpToZero(utf16);
  if (units.empty()) return {};
  return ToBytes(UpToZeroByte(EncodeFromUtf16(units, codePage)));
}

Text ConvertUtf16ToText(const Bytes& utf16, int codePage) { return ToText(ConvertUtf16ToBytes(utf16, codePage)); }

Text ConvertUtf8BytesToGbk(const Bytes& utf8) { return ConvertUtf16ToGbk(ConvertBytesToUtf16(utf8, kCodePageUtf8)); }

Text ConvertUtf16ToGbk(const Bytes& utf16) { return ConvertUtf16ToText(utf16, kCodePageGbk); }

Text ConvertUtf8TextToGbk(std::string_view utf8) {
  return ConvertUtf16ToText(ConvertTextToUtf16(utf8, kCodePageUtf8), kCodePageGbk);
}

Text ConvertGbkTextToUtf8(std::string_view gbk) {
  return ConvertUtf16ToText(ConvertTextToUtf16(gbk, kCodePageGbk), kCodePageUtf8);
}

Bytes TextToUtf16Bytes(std::string_view gbk, bool cut) {
  Bytes units = ConvertBytesToUtf16(ToBytes(gbk), kCodePageGbk);
  return cut ? CutUtf16AtZero(units, false) : units;
}

Text TextToUtf8Bytes(std::string_view gbk) { return ConvertUtf16ToText(TextToUtf16Bytes(gbk), kCodePageUtf8); }

Bytes TextToUtf8Bytes2(std::string_view gbk) { return ConvertUtf16ToBytes(TextToUtf16Bytes(gbk), kCodePageUtf8); }

Bytes ConvertAnsiToUtf16(std::string_view ansi) { return ConvertTextToUtf16(ansi, kCodePageAnsi); }

Bytes CutUtf16AtZero(const Bytes& utf16, bool keepTerminator) {
  if (utf16.size() < 2) return {};
  std::size_t i = 0;
  while (i + 1 < utf16.size() && (utf16[i] != 0 || utf16[i + 1] != 0)) i += 2;
  if (i == 0) return {};
  Bytes out(utf16.begin(), utf16.begin() + static_cast<long>(i));
  if (keepTerminator) out.insert(out.end(), 2, 0);
  return out;
}

// The stream-object route of Windows reads the bytes as UTF-16LE and hands
// back a text in the ANSI code page; here that is a direct conversion.
Text BytesToTextViaAdodb(const Bytes& utf16) { return ConvertUtf16ToText(utf16, kCodePageGbk); }

}  // namespace zorvek
