#include "json/engine_string.h"

#include <cstdint>

#include "core/code_page.h"

namespace zorvek {

namespace {

constexpr char32_t kReplacement = 0xFFFD;

// Decodes one sequence of 1 to 4 bytes starting at `i`; advances `i`.
char32_t DecodeAt(std::string_view s, std::size_t& i) {
  auto byte = [&](std::size_t k) { return static_cast<std::uint8_t>(s[k]); };
  std::uint8_t lead = byte(i);
  if (lead < 0x80) {
    ++i;
    return lead;
  }
  int extra = (lead >> 5) == 0x6 ? 1 : (lead >> 4) == 0xE ? 2 : (lead >> 3) == 0x1E ? 3 : 0;
  ++i;
  if (extra == 0) return kReplacement;
  char32_t cp = lead & (0x3F >> extra);
  for (int k = 0; k < extra; ++k, ++i) {
    if (i >= s.size() || (byte(i) & 0xC0) != 0x80) return kReplacement;
    cp = cp << 6 | (byte(i) & 0x3F);
  }
  return cp;
}

void AppendUnit(Bytes& out, char32_t unit) {
  out.push_back(static_cast<std::uint8_t>(unit & 0xFF));
  out.push_back(static_cast<std::uint8_t>(unit >> 8 & 0xFF));
}

}  // namespace

std::string GbkToEngineString(std::string_view gbk) { return ConvertGbkTextToUtf8(gbk); }

// Every decoded value becomes UTF-16 units as it stands, so surrogates that
// the engine encoded one by one join up again with their partner.
Text EngineStringToGbk(std::string_view engine) {
  Bytes units;
  units.reserve(engine.size() * 2 + 2);
  for (std::size_t i = 0; i < engine.size();) {
    char32_t cp = DecodeAt(engine, i);
    if (cp == 0) break;
    if (cp > 0x10FFFF) cp = kReplacement;
    if (cp >= 0x10000) {
      AppendUnit(units, 0xD800 + ((cp - 0x10000) >> 10));
      AppendUnit(units, 0xDC00 + ((cp - 0x10000) & 0x3FF));
    } else {
      AppendUnit(units, cp);
    }
  }
  if (units.empty()) return {};
  AppendUnit(units, 0);
  return ConvertUtf16ToGbk(units);
}

}  // namespace zorvek
