/*
 * Hashes with MD5 or SHA-1 and encrypts through one OpenSSL library context that holds the default
 * and legacy providers. A key is imported from a plain-text key blob and matched to a table row by
 * algorithm id and key length; it keeps its own mode and IV. The cipher context is made on the
 * first Encrypt and reused across non-final calls. It is freed after a final call, a failure, or a
 * change of mode or IV, and padding is added here, not by OpenSSL.
 */
#include "core/crypto_provider.h"

#include <openssl/evp.h>
#include <openssl/provider.h>

#include <algorithm>

namespace zorvek::crypto {

namespace {

// One library context for the process: the default algorithms and the
// legacy ones (single DES, RC2, RC4), which OpenSSL keeps apart. Without
// the legacy module those algorithms are simply refused.
OSSL_LIB_CTX* Library() {
  // Built once on first use; C++ runs this initialisation a single time even when threads reach it
  // together.
  static OSSL_LIB_CTX* library = [] {
    OSSL_LIB_CTX* context = OSSL_LIB_CTX_new();
    OSSL_PROVIDER_load(context, "default");
    OSSL_PROVIDER_load(context, "legacy");
    return context;
  }();
  return library;
}

// One row per algorithm: accepted key lengths in bytes, block size in bits (0 for the stream
// cipher RC4), and the OpenSSL name per mode, null where that mode is unavailable.
struct CipherSpec {
  std::uint32_t algorithm;
  bool needsAesProvider;
  std::size_t minKey, maxKey;
  int blockBits;
  const char* cbc;
  const char* ecb;
  const char* cfb8;
};

constexpr CipherSpec kCiphers[] = {
    {kAlgAes128, true, 16, 16, 128, "AES-128-CBC", "AES-128-ECB", "AES-128-CFB8"},
    {kAlgAes192, true, 24, 24, 128, "AES-192-CBC", "AES-192-ECB", "AES-192-CFB8"},
    {kAlgAes256, true, 32, 32, 128, "AES-256-CBC", "AES-256-ECB", "AES-256-CFB8"},
    {kAlgDes, false, 8, 8, 64, "DES-CBC", "DES-ECB", "DES-CFB8"},
    {kAlg3Des, false, 24, 24, 64, "DES-EDE3-CBC", "DES-EDE3-ECB", "DES-EDE3-CFB8"},
    {kAlgRc2, false, 5, 16, 64, "RC2-CBC", "RC2-ECB", nullptr},
    {kAlgRc4, false, 5, 16, 0, "RC4", "RC4", "RC4"},
};

const CipherSpec* FindCipher(int providerType, std::uint32_t algorithm) {
  for (const CipherSpec& spec : kCiphers) {
    if (spec.algorithm != algorithm) continue;
    // AES rows are found only under the AES provider type; the other algorithms are found under
    // any type.
    if (spec.needsAesProvider && providerType != kProvRsaAes) return nullptr;
    return &spec;
  }
  return nullptr;
}

const char* CipherName(const CipherSpec& spec, int mode) {
  switch (mode) {
    case kModeCbc: return spec.cbc;
    case kModeEcb: return spec.ecb;
    case kModeCfb: return spec.cfb8;
    default: return nullptr;  // OFB and CTS: the provider has no such mode
  }
}

std::uint32_t ReadLittleEndian32(const Bytes& data, std::size_t at) {
  return data[at] | data[at + 1] << 8 | data[at + 2] << 16 | static_cast<std::uint32_t>(data[at + 3]) << 24;
}

struct CipherDeleter {
  void operator()(EVP_CIPHER* cipher) const { EVP_CIPHER_free(cipher); }
};

}  // namespace

std::optional<Bytes> HashData(int providerType, std::uint32_t algorithm, const Bytes& data) {
  if (providerType != kProvRsaFull && providerType != kProvRsaAes) return std::nullopt;
  const char* name = algorithm == kAlgMd5 ? "MD5" : algorithm == kAlgSha1 ? "SHA1" : nullptr;
  if (name == nullptr) return std::nullopt;
  EVP_MD* md = EVP_MD_fetch(Library(), name, nullptr);
  if (md == nullptr) return std::nullopt;
  Bytes digest(EVP_MAX_MD_SIZE);
  unsigned int length = 0;
  int ok = EVP_Digest(data.data(), data.size(), digest.data(), &length, md, nullptr);
  EVP_MD_free(md);
  if (ok != 1) return std::nullopt;
  digest.resize(length);
  return digest;
}

struct ProviderKey::State {
  const CipherSpec* spec = nullptr;
  Bytes key;
  int mode = kModeCbc;
  Bytes iv;
  EVP_CIPHER_CTX* context = nullptr;

  void End() {
    EVP_CIPHER_CTX_free(context);
    context = nullptr;
  }
};

std::unique_ptr<ProviderKey> ProviderKey::Import(int providerType, const Bytes& keyBlob) {
  // The blob holds its type in byte 0, the algorithm id at offset 4, the key length at
  // kBlobHeaderSize and the key bytes right after it.
  if (keyBlob.size() < kBlobHeaderSize + 4 || keyBlob[0] != kPlainTextKeyBlob) return nullptr;
  const CipherSpec* spec = FindCipher(providerType, ReadLittleEndian32(keyBlob, 4));
  std::uint32_t keyLength = ReadLittleEndian32(keyBlob, kBlobHeaderSize);
  // The size check above keeps this subtraction from wrapping; the length must match the trailing
  // bytes exactly, so a 16-byte AES-128 key needs kBlobHeaderSize + 20 bytes.
  if (spec == nullptr || keyLength != keyBlob.size() - kBlobHeaderSize - 4) return nullptr;
  if (keyLength < spec->minKey || keyLength > spec->maxKey) return nullptr;
  auto state = std::make_unique<State>();
  state->spec = spec;
  state->key.assign(keyBlob.begin() + kBlobHeaderSize + 4, keyBlob.end());
  state->iv.assign(static_cast<std::size_t>(spec->blockBits / 8), 0);
  return std::unique_ptr<ProviderKey>(new ProviderKey(std::move(state)));
}

ProviderKey::ProviderKey(std::unique_ptr<State> state) : state_(std::move(state)) {}

ProviderKey::~ProviderKey() { state_->End(); }

bool ProviderKey::SetMode(int mode) {
  // A mode with no OpenSSL name for this cipher, such as CFB for RC2 or OFB for any, is refused
  // and the old mode kept.
  if (CipherName(*state_->spec, mode) == nullptr) return false;
  state_->mode = mode;
  state_->End();
  return true;
}

int ProviderKey::BlockLengthBits() const { return state_->spec->blockBits; }

bool ProviderKey::SetIv(const Bytes& iv) {
  std::size_t block = static_cast<std::size_t>(BlockLengthBits() / 8);
  // Only the first block of `iv` is used and a shorter one is zero-filled: 5 bytes for AES become
  // those 5 and 11 zeros.
  Bytes first(iv.begin(), iv.begin() + static_cast<long>(std::min(block, iv.size())));
  first.resize(block, 0);
  state_->iv = std::move(first);
  state_->End();
  return true;
}

bool ProviderKey::Begin() {
  std::unique_ptr<EVP_CIPHER, CipherDeleter> cipher(
      EVP_CIPHER_fetch(Library(), CipherName(*state_->spec, state_->mode), nullptr));
  if (!cipher) return false;
  state_->context = EVP_CIPHER_CTX_new();
  EVP_CIPHER_CTX* context = state_->context;
  auto keyLength = static_cast<int>(state_->key.size());
  // The first init binds only the cipher, so the key length can be set before the key is given, as
  // the variable-length RC2 and RC4 keys need.
  bool ok = context != nullptr && EVP_EncryptInit_ex(context, cipher.get(), nullptr, nullptr, nullptr) == 1 &&
            EVP_CIPHER_CTX_set_key_length(context, keyLength) == 1;
  if (ok && state_->spec->algorithm == kAlgRc2) {
    ok = EVP_CIPHER_CTX_ctrl(context, EVP_CTRL_SET_RC2_KEY_BITS, keyLength * 8, nullptr) == 1;
  }
  ok = ok && EVP_EncryptInit_ex(context, nullptr, nullptr, state_->key.data(),
                                state_->iv.empty() ? nullptr : state_->iv.data()) == 1;
  ok = ok && EVP_CIPHER_CTX_set_padding(context, 0) == 1;
  if (!ok) state_->End();
  return ok;
}

std::optional<Bytes> ProviderKey::Encrypt(const Bytes& data, bool final, std::size_t capacity) {
  std::size_t block = static_cast<std::size_t>(BlockLengthBits() / 8);
  // Non-final pieces must fill whole blocks, so no partial block is left between calls; RC4, with
  // block 0, takes any length.
  if (block > 0 && !final && data.size() % block != 0) return std::nullopt;
  Bytes input = data;
  if (block > 0 && final) {
    std::size_t fill = block - input.size() % block;
    // Every final piece gets 1 to block bytes of value fill: 20 bytes under AES get 12 bytes of
    // 12, and 32 bytes get a whole block of 16.
    input.insert(input.end(), fill, static_cast<std::uint8_t>(fill));
  }
  if (input.size() > capacity) return std::nullopt;
  if (state_->context == nullptr && !Begin()) return std::nullopt;
  Bytes output(input.size() + block + 1);
  int written = 0;
  int tail = 0;
  bool ok = EVP_EncryptUpdate(state_->context, output.data(), &written, input.data(),
                              static_cast<int>(input.size())) == 1;
  if (ok && final) ok = EVP_EncryptFinal_ex(state_->context, output.data() + written, &tail) == 1;
  // After a final call the next Encrypt starts a fresh context from the stored key and IV.
  if (final || !ok) state_->End();
  if (!ok) return std::nullopt;
  output.resize(static_cast<std::size_t>(written + tail));
  return output;
}

}  // namespace zorvek::crypto
