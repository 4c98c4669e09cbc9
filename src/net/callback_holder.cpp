/*
 * Implements the libcurl write, header and read callbacks over a CallbackHolder. When a caller
 * routine is set, it handles the bytes and its count goes back to libcurl. Otherwise received
 * bytes are appended to the buffer and sent bytes are drained from it.
 */
#include "net/callback_holder.h"

#include <limits>

namespace zorvek {
namespace {

// Clamps to the int32 range that the routine takes, so a chunk over 2147483647 bytes is reported
// to it as that many.
std::int32_t ToCount(size_t n) {
  return n > static_cast<size_t>(std::numeric_limits<std::int32_t>::max()) ? std::numeric_limits<std::int32_t>::max()
                                                                           : static_cast<std::int32_t>(n);
}

size_t StoreData(char* data, size_t n, CallbackHolder& holder) {
  if (holder.userRoutine) {
    return static_cast<size_t>(holder.userRoutine(holder.userData, reinterpret_cast<std::uint8_t*>(data), ToCount(n)));
  }
  if (!holder.buffer) return 0;
  // Taking fewer bytes than offered makes libcurl end with its write error.
  if (holder.limit > 0 && holder.buffer->length + static_cast<std::int64_t>(n) > holder.limit) {
    BufferClear(*holder.buffer);  // a body cut at its bound is no answer: none of it stays
    return 0;
  }
  return BufferAppend(*holder.buffer, data, static_cast<std::int64_t>(n)) ? n : 0;
}

}  // namespace

size_t OnWriteData(char* data, size_t size, size_t count, void* holder) {
  return StoreData(data, size * count, *static_cast<CallbackHolder*>(holder));
}

size_t OnHeaderData(char* data, size_t size, size_t count, void* holder) {
  return StoreData(data, size * count, *static_cast<CallbackHolder*>(holder));
}

size_t OnReadData(char* data, size_t size, size_t count, void* holder) {
  auto& h = *static_cast<CallbackHolder*>(holder);
  size_t n = size * count;
  if (h.userRoutine) {
    return static_cast<size_t>(h.userRoutine(h.userData, reinterpret_cast<std::uint8_t*>(data), ToCount(n)));
  }
  if (!h.buffer) return 0;
  // BufferRead's count goes back to libcurl, where 0 ends the upload.
  return static_cast<size_t>(BufferRead(*h.buffer, data, static_cast<std::int64_t>(n)));
}

}  // namespace zorvek
