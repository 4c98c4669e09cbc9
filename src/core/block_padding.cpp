/*
 * Pads data to a multiple of a block size in one of several styles and cuts data into block-sized
 * pieces; the random filler of ISO 10126 comes from OpenSSL's generator.
 */
#include "core/block_padding.h"

#include <openssl/rand.h>

namespace zorvek {

Bytes PadToBlock(Bytes data, std::size_t blockSize, int kind) {
  if (blockSize == 0) return data;
  // d is 1 to blockSize: 13 bytes in blocks of 8 give d = 3, and 16 bytes give d = 8.
  const std::size_t d = blockSize - data.size() % blockSize;
  const auto dByte = static_cast<std::uint8_t>(d);
  switch (kind) {
    case kPaddingZeros: data.insert(data.end(), d, 0); break;
    case kPaddingAnsiX923:
      data.insert(data.end(), d - 1, 0);
      data.push_back(dByte);
      break;
    case kPaddingIso10126: {
      Bytes random = RandomBytes1to255(d - 1);
      data.insert(data.end(), random.begin(), random.end());
      data.push_back(dByte);
      break;
    }
    case kPaddingDefault:
    case kPaddingPkcs7:
    case kPaddingPkcs7Too: data.insert(data.end(), d, dByte); break;
    case kPaddingNone:
    case kPaddingNothing: break;
    default: return {};
  }
  return data;
}

// Drawn from the OS-seeded generator; zero draws are simply drawn again.
Bytes RandomBytes1to255(std::size_t count) {
  Bytes out;
  out.reserve(count);
  std::uint8_t buffer[64];
  while (out.size() < count) {
    // A failed draw is simply drawn again; the loop ends only once `count` nonzero bytes are
    // collected.
    if (RAND_bytes(buffer, sizeof buffer) != 1) continue;
    for (std::uint8_t b : buffer) {
      if (b != 0 && out.size() < count) out.push_back(b);
    }
  }
  return out;
}

std::size_t SplitIntoBlocks(const Bytes& data, std::size_t blockSize, std::vector<Bytes>& blocks) {
  blocks.clear();
  // Block size 0 yields no blocks; an empty input also gives 0.
  if (blockSize == 0) return 0;
  for (std::size_t at = 0; at < data.size(); at += blockSize) {
    std::size_t length = std::min(blockSize, data.size() - at);
    blocks.emplace_back(data.begin() + static_cast<long>(at), data.begin() + static_cast<long>(at + length));
  }
  return blocks.size();
}

}  // namespace zorvek
