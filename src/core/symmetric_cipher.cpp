/*
 * Encrypts by cipher name. EncryptSymmetric matches "CIPHER-MODE" against two tables, sizes the
 * key, and defaults the IV and padding. EncryptBlocks then imports a plain-text key blob into the
 * provider, pads the data, splits it into blocks and encrypts them in order. RC2 and RC4 bypass
 * the tables through EncryptWholeWithKeyBlob in one final call.
 */
#include "core/symmetric_cipher.h"

#include <vector>

#include "core/block_padding.h"
#include "core/crypto_provider.h"

namespace zorvek {

namespace {

using crypto::ProviderKey;

struct CipherPart {
  std::string_view name;
  std::uint32_t algorithm;
  std::size_t keySize;
};

// keySize is the byte length the caller's key is cut or zero-filled to before import.
constexpr CipherPart kCipherParts[] = {
    {"AES", crypto::kAlgAes128, 16},   {"AES192", crypto::kAlgAes192, 24}, {"AES256", crypto::kAlgAes256, 32},
    {"DES", crypto::kAlgDes, 8},       {"3DES", crypto::kAlg3Des, 24},
};

struct ModePart {
  std::string_view name;
  int mode;
};

constexpr ModePart kModeParts[] = {
    {"CBC", crypto::kModeCbc}, {"ECB", crypto::kModeEcb}, {"OFB", crypto::kModeOfb},
    {"CFB", crypto::kModeCfb}, {"CTS", crypto::kModeCts},
};

constexpr std::uint8_t kBlobVersion = 2;
// Sixteen zero bytes serve every cipher, because SetIv takes only the first block's worth, so DES
// and 3DES use 8 of them.
const Bytes kDefaultIv(16, 0);

void AppendLittleEndian32(Bytes& out, std::uint32_t value) {
  for (int shift = 0; shift < 32; shift += 8) out.push_back(static_cast<std::uint8_t>(value >> shift));
}

Bytes PlainTextKeyBlob(const Bytes& key, std::uint32_t algorithm) {
  Bytes blob = KeyBlobHeaderBytes(crypto::kPlainTextKeyBlob, kBlobVersion, 0, algorithm);
  // For a 16-byte AES key, the blob is 8 header bytes, 4 length bytes and 16 key bytes, 28 in all.
  AppendLittleEndian32(blob, static_cast<std::uint32_t>(key.size()));
  blob.insert(blob.end(), key.begin(), key.end());
  return blob;
}

bool IsAes(std::uint32_t algorithm) {
  return algorithm == crypto::kAlgAes128 || algorithm == crypto::kAlgAes192 || algorithm == crypto::kAlgAes256;
}

std::vector<std::string_view> SplitAtDashes(std::string_view name) {
  std::vector<std::string_view> parts;
  std::size_t from = 0;
  // "AES-CBC" gives {"AES", "CBC"}; a name with no dash gives one part and one with two dashes
  // gives three, and the caller rejects both.
  for (std::size_t dash; (dash = name.find('-', from)) != std::string_view::npos; from = dash + 1) {
    parts.push_back(name.substr(from, dash - from));
  }
  parts.push_back(name.substr(from));
  return parts;
}

// Encrypts the blocks in order, the last one as the final piece.
std::optional<Bytes> EncryptEachBlock(ProviderKey& key, const std::vector<Bytes>& blocks, std::size_t blockSize) {
  Bytes joined;
  for (std::size_t i = 0; i < blocks.size(); ++i) {
    // The capacity allows one extra block, because the final call adds a padding block.
    std::optional<Bytes> piece = key.Encrypt(blocks[i], i + 1 == blocks.size(), blocks[i].size() + blockSize);
    if (!piece) return std::nullopt;
    joined.insert(joined.end(), piece->begin(), piece->end());
  }
  return joined;
}

}  // namespace

Bytes KeyBlobHeaderBytes(std::uint8_t blobType, std::uint8_t version, std::uint16_t reserved,
                         std::uint32_t algorithm) {
  Bytes header = {blobType, version, static_cast<std::uint8_t>(reserved & 0xFF),
                  static_cast<std::uint8_t>(reserved >> 8)};
  AppendLittleEndian32(header, algorithm);
  return header;
}

Bytes EncryptSymmetric(const Bytes& data, const Bytes& key, std::string_view name, int padding, const Bytes& iv) {
  if (name == "RC2") return EncryptWholeWithKeyBlob(data, key, crypto::kAlgRc2);
  if (name == "RC4") return EncryptWholeWithKeyBlob(data, key, crypto::kAlgRc4);
  std::vector<std::string_view> parts = SplitAtDashes(name);
  if (parts.size() != 2) return {};
  if (padding == kPaddingDefault) padding = kPaddingPkcs7;
  if (padding < 1 || padding > 7) return {};
  const CipherPart* cipher = nullptr;
  for (const CipherPart& part : kCipherParts) {
    // Names within each table are distinct, so at most one entry matches.
    if (part.name == parts[0]) cipher = &part;
  }
  const ModePart* mode = nullptr;
  for (const ModePart& part : kModeParts) {
    if (part.name == parts[1]) mode = &part;
  }
  if (cipher == nullptr || mode == nullptr) return {};
  Bytes sizedKey = key;
  sizedKey.resize(cipher->keySize, 0);
  return EncryptBlocks(data, sizedKey, cipher->algorithm, iv.empty() ? kDefaultIv : iv, padding, mode->mode);
}

Bytes EncryptBlocks(const Bytes& data, const Bytes& key, std::uint32_t algorithm, const Bytes& iv, int padding,
                    int mode) {
  if (padding < kPaddingDefault || padding > kPaddingPkcs7Too) return {};
  // AES keys are imported under the AES provider type and all other algorithms under the full
  // type.
  int providerType = IsAes(algorithm) ? crypto::kProvRsaAes : crypto::kProvRsaFull;
  std::unique_ptr<ProviderKey> imported = ProviderKey::Import(providerType, PlainTextKeyBlob(key, algorithm));
  if (!imported || !imported->SetMode(mode == 0 ? crypto::kModeCbc : mode)) return {};
  // A stream cipher reports 0 bits, so passing one here gives empty output.
  const auto blockSize = static_cast<std::size_t>(imported->BlockLengthBits() / 8);
  if (blockSize == 0) return {};
  Bytes padded = PadToBlock(data, blockSize, padding);
  if (!imported->SetIv(iv.empty() ? Bytes(blockSize, 0) : iv)) return {};
  std::vector<Bytes> blocks;
  SplitIntoBlocks(padded, blockSize, blocks);
  std::optional<Bytes> joined = EncryptEachBlock(*imported, blocks, blockSize);
  if (!joined) return {};
  // The data is already whole blocks, so the provider's final call appends one padding block,
  // which is cut here: if padding yields 32 bytes for AES, the provider returns 48 and 32 are
  // kept.
  joined->resize(joined->size() - std::min(blockSize, joined->size()));
  return *joined;
}

Bytes EncryptWholeWithKeyBlob(const Bytes& data, const Bytes& key, std::uint32_t algorithm) {
  std::unique_ptr<ProviderKey> imported =
      ProviderKey::Import(crypto::kProvRsaFull, PlainTextKeyBlob(key, algorithm));
  if (!imported) return {};
  // A failed call, including output larger than twice the input, gives empty bytes.
  return imported->Encrypt(data, true, data.size() * 2).value_or(Bytes());
}

}  // namespace zorvek
