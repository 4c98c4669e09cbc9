#include "engine/engine_archive.h"

namespace zorvek {

std::span<const std::uint8_t> EmbeddedPayload(const unsigned char* blob) {
  // Header fields are little-endian, as the generator writes them.
  std::uint32_t length = 0;
  for (int i = 3; i >= 0; --i) length = length << 8 | blob[4 + i];
  return {blob + 8, length};
}

}  // namespace zorvek
