// The cryptographic provider under the hashes and ciphers: OpenSSL in the
// shape of the classic CryptoAPI provider the system was made for, so the
// block handling above it works unchanged. Algorithm ids, provider types and
// modes keep their CryptoAPI numbers.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>

#include "core/text.h"

namespace zorvek::crypto {

// Algorithm ids.
constexpr std::uint32_t kAlgMd5 = 0x8003;
constexpr std::uint32_t kAlgSha1 = 0x8004;
constexpr std::uint32_t kAlgDes = 0x6601;
constexpr std::uint32_t kAlgRc2 = 0x6602;
constexpr std::uint32_t kAlg3Des = 0x6603;
constexpr std::uint32_t kAlgAes128 = 0x660E;
constexpr std::uint32_t kAlgAes192 = 0x660F;
constexpr std::uint32_t kAlgAes256 = 0x6610;
constexpr std::uint32_t kAlgRc4 = 0x6801;

// Provider types.
constexpr int kProvRsaFull = 1;
constexpr int kProvRsaAes = 24;

// Key blobs: type of a plain-text key blob, and the size of the blob
// header that precedes the key's length and bytes.
constexpr std::uint8_t kPlainTextKeyBlob = 8;
constexpr std::size_t kBlobHeaderSize = 8;

// Cipher modes.
constexpr int kModeCbc = 1;
constexpr int kModeEcb = 2;
constexpr int kModeOfb = 3;
constexpr int kModeCfb = 4;
constexpr int kModeCts = 5;

// The digest of `data`, or nothing when the provider type lacks the
// algorithm.
std::optional<Bytes> HashData(int providerType, std::uint32_t algorithm, const Bytes& data);

// A symmetric key imported from a plain-text key blob. The default mode is
// CBC with a zero IV; the final call of a block cipher adds PKCS#7 padding
// (a whole block when the data already fills its blocks), as the classic
// provider does, and each call carries the chaining state to the next.
class ProviderKey {
 public:
  // Nothing when the provider type lacks the algorithm or the key length
  // does not fit it.
  static std::unique_ptr<ProviderKey> Import(int providerType, const Bytes& keyBlob);
  ~ProviderKey();
  ProviderKey(const ProviderKey&) = delete;
  ProviderKey& operator=(const ProviderKey&) = delete;

  // CBC, ECB and CFB (8-bit feedback) are supported for block ciphers.
  bool SetMode(int mode);
  // Block length in bits; 0 for a stream cipher.
  int BlockLengthBits() const;
  // Takes the first block's worth of bytes (fewer are filled with zeros).
  bool SetIv(const Bytes& iv);
  // Encrypts one piece; a non-final piece of a block cipher must fill whole
  // blocks. Fails when the output would not fit `capacity` bytes.
  std::optional<Bytes> Encrypt(const Bytes& data, bool final, std::size_t capacity);

 private:
  struct State;
  explicit ProviderKey(std::unique_ptr<State> state);
  bool Begin();
  std::unique_ptr<State> state_;
};

}  // namespace zorvek::crypto
