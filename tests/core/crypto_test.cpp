/*
 * Tests the hashing, checksum, padding and symmetric-encryption routines against fixed digests, a
 * published AES-CBC vector and the openssl command-line tool run on the same input. Padding is
 * first tested alone through PadToBlock and then again through EncryptSymmetric. For that second
 * check, EncryptSymmetric's output must equal openssl's no-padding encryption of data padded by
 * hand. OpensslEncrypt writes its input into a temporary folder, runs the tool there and reads the
 * result back, so those tests need an openssl with the legacy provider. An empty result is how the
 * tested routines report refusal.
 */
#include <gtest/gtest.h>

#include "core/block_padding.h"
#include "core/crc32.h"
#include "core/crypto_provider.h"
#include "core/hex_text.h"
#include "core/md5_hash.h"
#include "core/symmetric_cipher.h"
#include "support/run_tool.h"
#include "support/temp_files.h"

namespace zorvek {
namespace {

Bytes Hex(std::string_view hex) { return DecodeHexText(hex); }

// Encrypts with the openssl command-line tool, without its padding: the
// reference for a cipher over data that is already padded.
Bytes OpensslEncrypt(const std::string& cipher, const Bytes& key, const Bytes& iv, const Bytes& data,
                     bool decrypt = false) {
  test::TempFolder folder;
  test::WriteFile(folder.path() / "in", std::string(data.begin(), data.end()));
  // -nopad makes openssl encrypt exactly the bytes given, so they must already fill whole blocks.
  // Both providers are loaded so that older ciphers such as DES, RC2 and RC4 work alongside AES.
  std::vector<std::string> argv = {"openssl", "enc", "-provider", "legacy", "-provider", "default", "-nopad",
                                   "-" + cipher, "-K", EncodeHexUpper(key), "-in", "in", "-out", "out"};
  // The same call decrypts instead, which is how a result with random padding is opened and
  // checked.
  if (decrypt) argv.push_back("-d");
  // ECB modes and RC4 take no IV, so an empty iv leaves the flag out.
  if (!iv.empty()) argv.insert(argv.end(), {"-iv", EncodeHexUpper(iv)});
  // A failed run is reported but not fatal here; callers that compare the output size against the
  // input size stop on it.
  EXPECT_EQ(test::RunTool(argv, folder.path()), 0) << cipher;
  std::string out = test::ReadFile(folder.path() / "out");
  return Bytes(out.begin(), out.end());
}

// a is taken by value, so the caller's vector is left as it was and the result is a new one.
Bytes Join(Bytes a, const Bytes& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// NIST SP 800-38A, F.2.1 (CBC-AES128.Encrypt).
const Bytes kNistKey = Hex("2b7e151628aed2a6abf7158809cf4f3c");
const Bytes kNistIv = Hex("000102030405060708090a0b0c0d0e0f");
const Bytes kNistPlain = Hex("6bc1bee22e409f96e93d7e117393172aae2d8a571e03ac9c9eb76fac45af8e51");
const Bytes kNistCipher = Hex("7649abac8119b246cee98e9b12e9197d5086cb9b507219ee95db113a917678b2");

// For text, the first flag changes how the text becomes bytes, the second gives upper-case digits
// and the third gives the 16-digit form. That form is the middle of the full digest:
// 3cd24fb0d6963f7d is characters 9 to 24 of 900150983cd24fb0d6963f7d28e17f72.
TEST(Md5, DigestForms) {
  EXPECT_EQ(ComputeMd5OfBytes({}), "d41d8cd98f00b204e9800998ecf8427e");
  EXPECT_EQ(ComputeMd5OfText("abc"), "900150983cd24fb0d6963f7d28e17f72");
  EXPECT_EQ(ComputeMd5OfText("abc", false, false, true), "3cd24fb0d6963f7d");
  EXPECT_EQ(ComputeMd5OfText("abc", false, true, true), "3CD24FB0D6963F7D");
  EXPECT_EQ(ComputeMd5OfBytes(ToBytes("abc"), true), "900150983CD24FB0D6963F7D28E17F72");
  EXPECT_EQ(ComputeMd5OfText("中文", true), "a7bac2239fcdcb3a067903d8077c4a07");
  EXPECT_NE(ComputeMd5OfText("中文"), ComputeMd5OfText("中文", true));
}

// The last argument is the size of the caller's buffer for the digest. 20 fits the 20-byte SHA-1
// result, but 15 is below MD5's 16, so that call yields an empty string. An id the provider does
// not know gives the same empty string.
TEST(Md5, ProviderHashes) {
  EXPECT_EQ(CryptoApiHashHex(ToBytes("abc"), crypto::kAlgSha1, 20), "A9993E364706816ABA3E25717850C26C9CD0D89D");
  EXPECT_EQ(CryptoApiHashHex(ToBytes("abc"), crypto::kAlgMd5, 15), "");  // buffer too small
  EXPECT_EQ(CryptoApiHashHex(ToBytes("abc"), 0x800C, 32), "");         // SHA-256: not this provider's
  EXPECT_EQ(CryptoApiHashHex(ToBytes("abc"), 0x1234, 16), "");
}

TEST(Crc32, Decimal) {
  EXPECT_EQ(ComputeCrc32Decimal(""), "0");
  EXPECT_EQ(ComputeCrc32Decimal("abc"), "891568578");
  // Printed as an unsigned decimal, so a checksum with the top bit set stays positive instead of
  // showing as a negative 32-bit value.
  EXPECT_EQ(ComputeCrc32Decimal("123456789"), "3421780262");  // high bit set: unsigned
  // A count of 33 shifts like 1, so the count is taken modulo 32, and the vacated top bit is
  // filled with zero.
  EXPECT_EQ(ShiftRightLogical(0x80000000u, 33), 0x40000000u);
}

// Each kind is checked against the exact bytes that follow the data in an 8-byte block. Length 3
// needs five more bytes: kind 2 adds five zeros, kind 3 adds four zeros then 5, and kind 5 adds
// five 5s. When the data already fills a block, kinds 2, 3 and 7 add a whole extra block. Kind 1
// at length 3 and kind 6 at length 8 add nothing.
TEST(BlockPadding, Kinds) {
  struct Case {
    int kind;
    std::size_t length;
    Bytes tail;  // what follows the data
  } cases[] = {
      {1, 3, {}},
      {6, 8, {}},
      {2, 3, {0, 0, 0, 0, 0}},
      {2, 8, Bytes(8, 0)},
      {3, 3, {0, 0, 0, 0, 5}},
      {3, 8, {0, 0, 0, 0, 0, 0, 0, 8}},
      {5, 3, Bytes(5, 5)},
      {7, 8, Bytes(8, 8)},
      {0, 7, {1}},
  };
  for (const Case& c : cases) {
    // 0xEE matches none of the padding bytes expected, so any data byte that changes shows in the
    // comparison.
    Bytes data(c.length, 0xEE);
    EXPECT_EQ(PadToBlock(data, 8, c.kind), Join(data, c.tail)) << "kind " << c.kind << " length " << c.length;
  }
  // A block size of 0 leaves the data as it is, whatever the kind.
  EXPECT_EQ(PadToBlock({1, 2}, 0, 5), (Bytes{1, 2}));
  // A kind outside the table fails, and a failure is the empty result.
  for (int kind : {-1, 8, 9}) EXPECT_EQ(PadToBlock(Bytes(3, 0xEE), 8, kind), Bytes{}) << "kind " << kind;

  // Kind 4 fills with random bytes and ends with the count. Only the last byte can be known, so
  // the four bytes before it are checked just for being nonzero.
  Bytes random = PadToBlock(Bytes(3, 0xEE), 8, 4);
  ASSERT_EQ(random.size(), 8u);
  EXPECT_EQ(random.back(), 5);
  for (std::size_t i = 3; i < 7; ++i) EXPECT_NE(random[i], 0);
}

TEST(BlockPadding, SplitsIntoBlocks) {
  // The stale {9} shows that SplitIntoBlocks clears the vector before filling it.
  std::vector<Bytes> blocks = {{9}};
  // 20 bytes in 16-byte blocks give one full block and a 4-byte remainder.
  EXPECT_EQ(SplitIntoBlocks(Bytes(20, 1), 16, blocks), 2u);
  ASSERT_EQ(blocks.size(), 2u);
  EXPECT_EQ(blocks[0].size(), 16u);
  EXPECT_EQ(blocks[1].size(), 4u);
  EXPECT_EQ(SplitIntoBlocks({}, 16, blocks), 0u);
  EXPECT_TRUE(blocks.empty());
}

TEST(EncryptSymmetric, AesCbcPublishedVector) {
  // Kind 1 adds no padding, so the 32 plain bytes give exactly the 32 published cipher bytes.
  EXPECT_EQ(EncryptSymmetric(kNistPlain, kNistKey, "AES-CBC", 1, kNistIv), kNistCipher);
  // A short last block is padded by the provider and dropped with it.
  Bytes twenty(kNistPlain.begin(), kNistPlain.begin() + 20);
  // CBC chains only forward, so the first block's cipher text is the same as in the full vector.
  EXPECT_EQ(EncryptSymmetric(twenty, kNistKey, "AES-CBC", 1, kNistIv),
            Bytes(kNistCipher.begin(), kNistCipher.begin() + 16));
  EXPECT_EQ(EncryptSymmetric({}, kNistKey, "AES-CBC", 1, kNistIv), Bytes{});
}

TEST(EncryptSymmetric, PaddingKindsAgainstOpenssl) {
  // 20 bytes leave 12 to fill a second 16-byte block, hence the runs of 12 below. A whole 16-byte
  // block gets a full extra block of padding.
  const Bytes data(kNistPlain.begin(), kNistPlain.begin() + 20);
  const Bytes whole(kNistPlain.begin(), kNistPlain.begin() + 16);
  struct Case {
    int kind;
    Bytes plain;
    Bytes padded;
  } cases[] = {
      {5, data, Join(data, Bytes(12, 12))},
      {7, data, Join(data, Bytes(12, 12))},
      {0, data, Join(data, Bytes(12, 12))},
      {2, data, Join(data, Bytes(12, 0))},
      {2, whole, Join(whole, Bytes(16, 0))},  // whole block of zeros: 32 bytes out
      {3, data, Join(data, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 12})},
      {5, whole, Join(whole, Bytes(16, 16))},
  };
  for (const Case& c : cases) {
    Bytes expected = OpensslEncrypt("aes-128-cbc", kNistKey, kNistIv, c.padded);
    // Checks first that openssl ran; an empty expected result would otherwise turn a tool failure
    // into a confusing mismatch.
    ASSERT_EQ(expected.size(), c.padded.size()) << "openssl failed";
    EXPECT_EQ(EncryptSymmetric(c.plain, kNistKey, "AES-CBC", c.kind, kNistIv), expected) << "kind " << c.kind;
  }
}

TEST(EncryptSymmetric, RandomPaddingDecryptsToData) {
  const Bytes data = ToBytes("twenty bytes of data");
  // Random padding makes the cipher text unpredictable, so the result is decrypted and checked
  // instead: the first 20 bytes must be the data, and the last byte must be the pad count 12.
  Bytes sealed = EncryptSymmetric(data, kNistKey, "AES-CBC", 4, kNistIv);
  ASSERT_EQ(sealed.size(), 32u);
  Bytes opened = OpensslEncrypt("aes-128-cbc", kNistKey, kNistIv, sealed, true);
  ASSERT_EQ(opened.size(), 32u);
  EXPECT_EQ(Bytes(opened.begin(), opened.begin() + 20), data);
  EXPECT_EQ(opened.back(), 12);
}

TEST(EncryptSymmetric, CiphersModesAndKeySizes) {
  const Bytes data = ToBytes("sixteen byte msg and more");
  const Bytes key40 = Hex("000102030405060708090a0b0c0d0e0f101112131415161718191a1b1c1d1e1f2021222324252627");
  const Bytes iv = kNistIv;
  // Returns the first n bytes of key40, giving each cipher a key of exactly its own size for the
  // openssl reference.
  auto key = [&](std::size_t n) { return Bytes(key40.begin(), key40.begin() + static_cast<long>(n)); };
  struct Case {
    const char* name;
    const char* openssl;
    std::size_t keySize;
    std::size_t block;
    bool usesIv;
  } cases[] = {
      {"AES-ECB", "aes-128-ecb", 16, 16, false},   {"AES192-CBC", "aes-192-cbc", 24, 16, true},
      {"AES256-CBC", "aes-256-cbc", 32, 16, true}, {"DES-CBC", "des-cbc", 8, 8, true},
      {"3DES-CBC", "des-ede3-cbc", 24, 8, true},   {"3DES-ECB", "des-ede3-ecb", 24, 8, false},
      {"AES-CFB", "aes-128-cfb8", 16, 16, true},
  };
  for (const Case& c : cases) {
    Bytes padded = PadToBlock(data, c.block, 5);
    // The IV is cut to the cipher's block size: 8 bytes for DES and 3DES, none for ECB.
    Bytes blockIv = c.usesIv ? Bytes(iv.begin(), iv.begin() + static_cast<long>(c.block)) : Bytes{};
    Bytes expected = OpensslEncrypt(c.openssl, key(c.keySize), blockIv, padded);
    ASSERT_EQ(expected.size(), padded.size()) << c.name << ": openssl failed";
    // The key is cut to the cipher's size: the whole 40 bytes give the same.
    EXPECT_EQ(EncryptSymmetric(data, key40, c.name, 5, iv), expected) << c.name;
  }
  // A 10-byte key is filled with zeros to 16.
  Bytes key10 = key(10);
  // key10 with six zero bytes appended: the explicit 16-byte form the short key should turn into.
  Bytes key16 = Join(key10, Bytes(6, 0));
  EXPECT_EQ(EncryptSymmetric(data, key10, "AES-CBC", 5, iv), EncryptSymmetric(data, key16, "AES-CBC", 5, iv));
  // No IV means sixteen zero bytes.
  EXPECT_EQ(EncryptSymmetric(data, key16, "AES-CBC"), EncryptSymmetric(data, key16, "AES-CBC", 5, Bytes(16, 0)));
}

TEST(EncryptSymmetric, WholeNamesUseProviderDefaults) {
  const Bytes key = Hex("00112233445566778899aabbccddeeff");
  const Bytes data = ToBytes("stream and block");
  // RC4 is a stream cipher: the kind and the IV are not used, so even kind 9, which PadToBlock
  // refuses, gives openssl's RC4 of the unpadded data.
  EXPECT_EQ(EncryptSymmetric(data, key, "RC4", 9, {1}), OpensslEncrypt("rc4", key, {}, data));
  Bytes rc2 = EncryptSymmetric(data, key, "RC2");
  // RC2 with no further arguments is CBC with an 8-byte zero IV and count padding. That is why 16
  // bytes of data gain a full block of 8s.
  EXPECT_EQ(rc2, OpensslEncrypt("rc2-cbc", key, Bytes(8, 0), Join(data, Bytes(8, 8))));
  EXPECT_EQ(EncryptSymmetric(ToBytes("abcd"), key, "RC2").size(), 8u);
}

// Names are matched exactly, including case. A bare AES lacks a mode, while AES-GCM, AES-OFB and
// AES-CTS give empty results. AES128-CBC also gives an empty result even though AES192-CBC is
// accepted. Kinds outside 0 to 7 give empty results too.
TEST(EncryptSymmetric, RefusedGiveEmpty) {
  const Bytes data = ToBytes("data");
  const Bytes key(16, 7);
  struct Case {
    const char* name;
    int kind;
    Bytes data;
  } cases[] = {
      {"aes-cbc", 5, data},     {"AES", 5, data},     {"AES-CBC-PKCS", 5, data}, {"AES-GCM", 5, data},
      {"AES128-CBC", 5, data},  {"AES-CBC", 8, data}, {"AES-CBC", -1, data},     {"AES-OFB", 5, data},
      {"AES-CTS", 5, data},     {"", 5, data},        {"RC2", 0, ToBytes("abc")}, {"RC2", 0, {}},
  };
  for (const Case& c : cases) EXPECT_EQ(EncryptSymmetric(c.data, key, c.name, c.kind), Bytes{}) << c.name;
  EXPECT_EQ(EncryptBlocks(data, key, crypto::kAlgRc4, {}, 5, 1), Bytes{});  // no blocks
}

TEST(KeyBlob, HeaderBytes) {
  // The first two values take one byte each and the third takes two. The fourth is written as four
  // little-endian bytes, so 0x660E comes out as 0E 66 00 00.
  EXPECT_EQ(KeyBlobHeaderBytes(8, 2, 0, 0x660E), (Bytes{8, 2, 0, 0, 0x0E, 0x66, 0, 0}));
}

}  // namespace
}  // namespace zorvek
