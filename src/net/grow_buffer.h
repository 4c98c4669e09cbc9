// A zero-filled block of bytes that grows as transfer data arrives, with a
// read position for handing upload bytes to libcurl.
//
// Invariants: 0 <= readPos <= length <= capacity, and every byte from
// length to the end of the block is zero.
#pragma once

#include <cstdint>
#include <memory>

#include "core/text.h"

namespace zorvek {

struct GrowBuffer {
  std::unique_ptr<std::uint8_t[]> data;
  std::int32_t capacity = 0;
  std::int32_t length = 0;
  std::int32_t readPos = 0;
};

constexpr std::int32_t kGrowBufferDefaultSize = 4096;

// A size below 1 gives the default size; null when the block cannot be had.
std::unique_ptr<GrowBuffer> NewGrowBuffer(std::int32_t size = 0);

// Grows to (n + length) * 2 when n more bytes do not fit; false (buffer
// unchanged) when that block cannot be had.
bool BufferGrow(GrowBuffer& buffer, std::int64_t n);
bool BufferAppend(GrowBuffer& buffer, const void* bytes, std::int64_t n);
bool BufferAppendBytes(GrowBuffer& buffer, const Bytes& bytes);
// Copies up to n unread bytes to `destination`; 0 once all were read.
std::int32_t BufferRead(GrowBuffer& buffer, void* destination, std::int64_t n);
void BufferClear(GrowBuffer& buffer);
Bytes BufferToBytes(const GrowBuffer& buffer);
// Up to the first zero byte, never more than length bytes.
Text BufferToText(const GrowBuffer& buffer);

}  // namespace zorvek
