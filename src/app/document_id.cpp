/*
 * Checks and decodes an enciphered document id. The trailing tag must equal one derived from the
 * key. The hex digits before the tag become bytes, and each byte is XORed with one fixed byte
 * until a zero appears.
 */
#include "app/document_id.h"

#include <algorithm>

#include "core/hex_text.h"
#include "core/md5_hash.h"
#include "state/settings.h"

namespace zorvek {
namespace {

char AsciiUpper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

// A shorter text is its own tail, so it can never equal a full tag.
std::string_view LastBytes(std::string_view text, std::size_t count) {
  return text.size() <= count ? text : text.substr(text.size() - count);
}

}  // namespace

Text DocumentIdTag(std::string_view key) {
  Text tag = ComputeMd5OfBytes(ToBytes(key)).substr(2, kDocumentIdTagLength);
  std::transform(tag.begin(), tag.end(), tag.begin(), AsciiUpper);
  return tag;
}

Text DecodeDocumentId(std::string_view encoded, std::string_view key, std::uint8_t xorByte) {
  if (LastBytes(encoded, kDocumentIdTagLength) != DocumentIdTag(key)) return Text();
  // This line is reached only after the tag matched, so encoded is at least kDocumentIdTagLength
  // long and the subtraction cannot wrap.
  Bytes bytes = DecodeHexText(encoded.substr(0, encoded.size() - kDocumentIdTagLength));
  Text id;
  for (std::uint8_t b : bytes) {
    std::uint8_t plain = b ^ xorByte;
    // A zero byte ends the id, and any bytes after it are dropped.
    if (plain == 0) break;
    id.push_back(static_cast<char>(plain));
  }
  return id;
}

Text DecodeDocumentId(std::string_view encoded, std::string_view key) {
  return DecodeDocumentId(encoded, key, Settings().documentIdXorByte);
}

}  // namespace zorvek
