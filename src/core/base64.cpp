/*
 * Converts bytes to Base64 and back. Encoding takes three bytes at a time and writes "=" for
 * positions past the end. Decoding first strips blanks and CR LF pairs, then turns each four
 * characters into three bytes. Afterwards it removes the bytes that the last group's missing
 * characters would have carried, and pumps pending events after each group.
 */
#include "core/base64.h"

#include "core/message_pump.h"
#include "core/text_cut.h"

namespace zorvek {

namespace {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

int ValueOf(char c) {
  if (c >= 'A' && c <= 'Z') return c - 'A';
  if (c >= 'a' && c <= 'z') return c - 'a' + 26;
  if (c >= '0' && c <= '9') return c - '0' + 52;
  if (c == '+') return 62;
  if (c == '/') return 63;
  return -1;
}

// Blanks first, then CR LF pairs, so a blank between CR and LF joins them.
std::string WithoutBlanksAndLineBreaks(std::string_view text) {
  return ReplaceTextPairs(text, std::nullopt, 1, true, {{" ", ""}, {"\xA1\xA1", ""}, {"\r\n", ""}});
}

struct DecodedGroup {
  std::uint8_t bytes[3];
  int endedAt;  // 1-based position of the character that ended it, 0 if none
};

DecodedGroup DecodeGroup(std::string_view group) {
  int values[4] = {0, 0, 0, 0};
  int endedAt = 0;
  for (std::size_t k = 0; k < group.size(); ++k) {
    int value = ValueOf(group[k]);
    if (value < 0) {
      // Any character outside the alphabet, "=" included, stops the group; in "QQ==" the "=" at
      // position 3 stops it.
      endedAt = static_cast<int>(k) + 1;
      break;
    }
    values[k] = value;
  }
  return {{static_cast<std::uint8_t>(values[0] << 2 | values[1] >> 4),
           static_cast<std::uint8_t>((values[1] & 15) << 4 | values[2] >> 2),
           static_cast<std::uint8_t>((values[2] & 3) << 6 | values[3])},
          endedAt};
}

// Bytes that the missing characters of a group ended at `endedAt` would
// have carried.
std::size_t BytesToDrop(int endedAt) {
  switch (endedAt) {
    case 1:
    // A group ended at its first or second character yields no whole byte, so all three go.
    case 2: return 3;
    case 3: return 2;
    case 4: return 1;
    default: return 0;
  }
}

}  // namespace

Text EncodeBase64(const Bytes& data) {
  Text out;
  out.reserve((data.size() + 2) / 3 * 4);
  for (std::size_t i = 0; i < data.size(); i += 3) {
    std::size_t left = data.size() - i;
    // Missing bytes count as zero: "M" gives chunk 0x4D0000 and encodes as "TQ==".
    unsigned chunk = data[i] << 16 | (left > 1 ? data[i + 1] << 8 : 0) | (left > 2 ? data[i + 2] : 0);
    out.push_back(kAlphabet[chunk >> 18 & 63]);
    out.push_back(kAlphabet[chunk >> 12 & 63]);
    out.push_back(left > 1 ? kAlphabet[chunk >> 6 & 63] : '=');
    out.push_back(left > 2 ? kAlphabet[chunk & 63] : '=');
  }
  return out;
}

Bytes DecodeBase64(std::string_view text, bool trimTrailingZeros) {
  std::string clean = WithoutBlanksAndLineBreaks(text);
  Bytes out;
  int lastEndedAt = 0;
  for (std::size_t i = 0; i < clean.size(); i += 4) {
    DecodedGroup group = DecodeGroup(std::string_view(clean).substr(i, 4));
    out.insert(out.end(), group.bytes, group.bytes + 3);
    lastEndedAt = group.endedAt;
    PumpEventsIfInput();
  }
  // Only the last group's end decides the cut: a last group of four valid characters drops
  // nothing, and "QQ==" keeps just 0x41 of its three bytes.
  out.resize(out.size() - BytesToDrop(lastEndedAt));
  return trimTrailingZeros ? TrimTrailingZeroBytes(std::move(out)) : out;
}

Bytes TrimTrailingZeroBytes(Bytes data) {
  while (!data.empty() && data.back() == 0) data.pop_back();
  return data;
}

}  // namespace zorvek
