// Padding data to a cipher's block size and cutting it into blocks.
#pragma once

#include <vector>

#include "core/text.h"

namespace zorvek {

// Padding kinds; d is the distance to the next block boundary, a whole
// block when the data already ends on one.
enum PaddingKind : int {
  kPaddingDefault = 0,  // as PKCS#7
  kPaddingNone = 1,
  kPaddingZeros = 2,     // d zero bytes
  kPaddingAnsiX923 = 3,  // d - 1 zero bytes, then d
  kPaddingIso10126 = 4,  // d - 1 random bytes of 1 to 255, then d
  kPaddingPkcs7 = 5,     // d bytes of value d
  kPaddingNothing = 6,
  kPaddingPkcs7Too = 7,
};

// The data padded by `kind`; a block size of 0 leaves it unchanged, and a
// kind outside 0 to 7 fails with the empty result.
Bytes PadToBlock(Bytes data, std::size_t blockSize, int kind);

// `count` random bytes, each 1 to 255.
Bytes RandomBytes1to255(std::size_t count);

// Replaces `blocks` with the data cut into pieces of `blockSize` bytes, the
// last one shorter when the length is not a multiple; returns their number.
std::size_t SplitIntoBlocks(const Bytes& data, std::size_t blockSize, std::vector<Bytes>& blocks);

}  // namespace zorvek
