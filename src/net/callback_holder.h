// What libcurl receives as the user pointer of the write, header and read
// callbacks: the buffer that the callback fills or drains, or a caller's
// routine that takes its place.
#pragma once

#include <cstdint>
#include <memory>

#include "net/grow_buffer.h"

namespace zorvek {

// Takes (userData, bytes, count) and returns the count handled, which
// reaches libcurl unchanged.
using CurlDataRoutine = std::int32_t (*)(std::int32_t userData, std::uint8_t* bytes, std::int32_t count);

struct CallbackHolder {
  std::unique_ptr<GrowBuffer> buffer;
  std::int64_t limit = 0;  // most bytes the buffer takes; 0: no bound
  CurlDataRoutine userRoutine = nullptr;
  std::int32_t userData = 0;
};

// The libcurl callbacks; `holder` is the CallbackHolder.
size_t OnWriteData(char* data, size_t size, size_t count, void* holder);
size_t OnHeaderData(char* data, size_t size, size_t count, void* holder);
size_t OnReadData(char* data, size_t size, size_t count, void* holder);

}  // namespace zorvek
