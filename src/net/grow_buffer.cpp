/*
 * Manages a byte block that grows by doubling past the needed size, copying old bytes into a new
 * zero-filled block. Appends grow the block only when the bytes do not fit. Reads consume from
 * readPos, and clearing zeroes the used bytes so the tail stays zero. Conversions copy exactly
 * length bytes, or stop at the first zero for text.
 */
#include "net/grow_buffer.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <new>

namespace zorvek {
namespace {

// nothrow new returns null instead of throwing, and the trailing () zero-fills the block, which
// keeps the zero-tail invariant.
std::unique_ptr<std::uint8_t[]> NewZeroBlock(std::int64_t size) {
  return std::unique_ptr<std::uint8_t[]>(new (std::nothrow) std::uint8_t[static_cast<std::size_t>(size)]());
}

}  // namespace

std::unique_ptr<GrowBuffer> NewGrowBuffer(std::int32_t size) {
  if (size < 1) size = kGrowBufferDefaultSize;
  auto buffer = std::make_unique<GrowBuffer>();
  buffer->data = NewZeroBlock(size);
  if (!buffer->data) return nullptr;
  buffer->capacity = size;
  return buffer;
}

// For example, length 4096 plus n 100 needs a block of (100 + 4096) * 2 = 8392 bytes. Only length
// bytes are copied, and the rest of the new block stays zero.
bool BufferGrow(GrowBuffer& buffer, std::int64_t n) {
  // Sizes are 32-bit: a block beyond that range counts as one not to be had.
  std::int64_t capacity = (n + buffer.length) * 2;
  if (n < 0 || capacity > std::numeric_limits<std::int32_t>::max()) return false;
  auto block = NewZeroBlock(capacity);
  if (!block) return false;
  if (buffer.data) std::memcpy(block.get(), buffer.data.get(), static_cast<std::size_t>(buffer.length));
  buffer.data = std::move(block);
  buffer.capacity = static_cast<std::int32_t>(capacity);
  return true;
}

bool BufferAppend(GrowBuffer& buffer, const void* bytes, std::int64_t n) {
  if (n < 0) return false;
  // A zero n never grows the block and returns true.
  if (buffer.length + n > buffer.capacity && !BufferGrow(buffer, n)) return false;
  if (n > 0) std::memcpy(buffer.data.get() + buffer.length, bytes, static_cast<std::size_t>(n));
  buffer.length += static_cast<std::int32_t>(n);
  return true;
}

bool BufferAppendBytes(GrowBuffer& buffer, const Bytes& bytes) {
  return BufferAppend(buffer, bytes.data(), static_cast<std::int64_t>(bytes.size()));
}

std::int32_t BufferRead(GrowBuffer& buffer, void* destination, std::int64_t n) {
  if (buffer.readPos >= buffer.length || n <= 0) return 0;
  // The count is capped at the unread bytes. For example, length 10, readPos 8 and n 5 copy 2
  // bytes.
  std::int32_t count = static_cast<std::int32_t>(std::min<std::int64_t>(n, buffer.length - buffer.readPos));
  std::memcpy(destination, buffer.data.get() + buffer.readPos, static_cast<std::size_t>(count));
  buffer.readPos += count;
  return count;
}

void BufferClear(GrowBuffer& buffer) {
  // Only the used bytes are zeroed, because bytes past length are already zero. The capacity is
  // kept.
  if (buffer.data) std::memset(buffer.data.get(), 0, static_cast<std::size_t>(buffer.length));
  buffer.length = 0;
  buffer.readPos = 0;
}

Bytes BufferToBytes(const GrowBuffer& buffer) {
  if (!buffer.data) return {};
  return Bytes(buffer.data.get(), buffer.data.get() + buffer.length);
}

Text BufferToText(const GrowBuffer& buffer) {
  if (!buffer.data) return "";
  const char* start = reinterpret_cast<const char*>(buffer.data.get());
  return Text(start, strnlen(start, static_cast<std::size_t>(buffer.length)));
}

}  // namespace zorvek
