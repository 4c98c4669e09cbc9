/*
 * Produces hex digests: CryptoApiHashHex asks the provider for a digest and formats it, and the
 * MD5 helpers build on it, optionally lowering the case and keeping only the middle sixteen
 * digits.
 */
#include "core/md5_hash.h"

#include <algorithm>
#include <optional>

#include "core/code_page.h"
#include "core/crypto_provider.h"
#include "core/hex_text.h"

namespace zorvek {

namespace {

constexpr int kMd5Length = 16;

char LowerAscii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

}  // namespace

Text CryptoApiHashHex(const Bytes& data, std::uint32_t algorithm, int digestLength) {
  std::optional<Bytes> digest = crypto::HashData(crypto::kProvRsaFull, algorithm, data);
  // A digest longer than the requested length fails rather than being cut; a shorter one is
  // zero-filled by the resize below.
  if (!digest || digestLength < static_cast<int>(digest->size())) return "";
  digest->resize(static_cast<std::size_t>(digestLength), 0);
  return EncodeHexUpper(*digest);
}

Text ComputeMd5OfBytes(const Bytes& data, bool upper, bool shortForm) {
  Text hex = CryptoApiHashHex(data, crypto::kAlgMd5, kMd5Length);
  if (!upper) std::transform(hex.begin(), hex.end(), hex.begin(), LowerAscii);
  // An empty result from a failed hash fails the size check and is returned unchanged.
  if (shortForm && hex.size() >= 24) hex = hex.substr(8, 16);
  return hex;
}

Text ComputeMd5OfText(std::string_view text, bool utf8, bool upper, bool shortForm) {
  Bytes bytes = utf8 ? ToBytes(TextToUtf8Bytes(text)) : ToBytes(text);
  return ComputeMd5OfBytes(bytes, upper, shortForm);
}

}  // namespace zorvek
