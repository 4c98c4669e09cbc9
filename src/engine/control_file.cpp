#include "engine/control_file.h"

#include "platform/file_start.h"

namespace zorvek {

namespace {

constexpr std::size_t kVersionBytes = 2;
constexpr std::size_t kInfoHashLengthOffset = 6;
constexpr std::size_t kLengthOffset = 14;
constexpr std::size_t kLengthBytes = 8;

std::uint64_t BigEndian(const std::string& bytes, std::size_t offset, std::size_t count) {
  std::uint64_t value = 0;
  for (std::size_t i = 0; i < count; ++i) value = (value << 8) | static_cast<unsigned char>(bytes[offset + i]);
  return value;
}

}  // namespace

std::optional<std::uint64_t> ControlFileLength(const Text& controlPath) {
  std::optional<std::string> head = platform::ReadFileStart(controlPath, kLengthOffset + kLengthBytes);
  if (!head || head->size() < kLengthOffset + kLengthBytes || BigEndian(*head, 0, kVersionBytes) != 1 ||
      BigEndian(*head, kInfoHashLengthOffset, 4) != 0) {
    return std::nullopt;
  }
  return BigEndian(*head, kLengthOffset, kLengthBytes);
}

}  // namespace zorvek
