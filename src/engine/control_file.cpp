#include "engine/control_file.h"

#include "platform/file_start.h"

namespace zorvek {

namespace {

constexpr std::size_t kVersionBytes = 2;
constexpr std::size_t kInfoHashLengthOffset = 6;
constexpr std::size_t kLengthOffset = 14;
constexpr std::size_t kLengthBytes = 8;

std::uint64_t BigEndian(std::string_view bytes, std::size_t offset, std::size_t count) {
  std::uint64_t value = 0;
  for (std::size_t i = 0; i < count; ++i) value = (value << 8) | static_cast<unsigned char>(bytes[offset + i]);
  return value;
}

// Reads the control file front to back; every read is checked against what
// is left, so a file cut anywhere fails.
class ControlFileReader {
 public:
  explicit ControlFileReader(std::string_view bytes) : bytes_(bytes) {}

  std::optional<std::uint64_t> Number(std::size_t count) {
    if (bytes_.size() - at_ < count) return std::nullopt;
    std::uint64_t value = BigEndian(bytes_, at_, count);
    at_ += count;
    return value;
  }
  // A 32-bit length, then that many bytes, which must be `expected` long.
  std::optional<std::string_view> Bitfield(std::uint64_t expected) {
    std::optional<std::uint64_t> length = Number(4);
    if (!length || *length != expected || bytes_.size() - at_ < expected) return std::nullopt;
    std::string_view bits = bytes_.substr(at_, expected);
    at_ += expected;
    return bits;
  }
  bool AtEnd() const { return at_ == bytes_.size(); }

 private:
  std::string_view bytes_;
  std::size_t at_ = 0;
};

// Bytes of a bitfield of `bits` bits.
std::uint64_t BitfieldBytes(std::uint64_t bits) { return (bits + 7) / 8; }

bool BitSet(std::string_view bits, std::uint64_t index) {
  return (static_cast<unsigned char>(bits[index / 8]) >> (7 - index % 8)) & 1;
}

// The bytes that the set bits of `bits` stand for: `count` parts of `unit`
// bytes each, the last one holding what is left of `length`.
std::uint64_t MarkedBytes(std::string_view bits, std::uint64_t count, std::uint64_t unit, std::uint64_t length) {
  std::uint64_t marked = 0;
  for (std::uint64_t i = 0; i < count; ++i) {
    if (BitSet(bits, i)) marked += i + 1 == count ? length - i * unit : unit;
  }
  return marked;
}

constexpr std::uint64_t kBlockLength = 16 * 1024;

}  // namespace

std::optional<std::uint64_t> ControlFileRecordedBytes(std::string_view bytes) {
  ControlFileReader reader(bytes);
  std::optional<std::uint64_t> version = reader.Number(kVersionBytes);
  reader.Number(4);  // extension flags
  std::optional<std::uint64_t> infoHashLength = reader.Number(4);
  std::optional<std::uint64_t> pieceLength = reader.Number(4);
  std::optional<std::uint64_t> total = reader.Number(kLengthBytes);
  std::optional<std::uint64_t> uploaded = reader.Number(8);
  if (!version || *version != 1 || !infoHashLength || *infoHashLength != 0 || !pieceLength || *pieceLength == 0 ||
      !total || !uploaded) {
    return std::nullopt;
  }
  const std::uint64_t pieces = (*total + *pieceLength - 1) / *pieceLength;
  std::optional<std::string_view> finished = reader.Bitfield(BitfieldBytes(pieces));
  if (!finished) return std::nullopt;
  std::uint64_t recorded = MarkedBytes(*finished, pieces, *pieceLength, *total);
  std::optional<std::uint64_t> underWay = reader.Number(4);
  if (!underWay || *underWay > pieces) return std::nullopt;
  for (std::uint64_t i = 0; i < *underWay; ++i) {
    std::optional<std::uint64_t> index = reader.Number(4);
    std::optional<std::uint64_t> length = reader.Number(4);
    if (!index || *index >= pieces || !length || *length == 0 || *length > *pieceLength) return std::nullopt;
    const std::uint64_t blocks = (*length + kBlockLength - 1) / kBlockLength;
    std::optional<std::string_view> written = reader.Bitfield(BitfieldBytes(blocks));
    if (!written) return std::nullopt;
    recorded += MarkedBytes(*written, blocks, kBlockLength, *length);
  }
  if (!reader.AtEnd()) return std::nullopt;
  return recorded;
}

bool IsWholeControlFile(std::string_view bytes) { return ControlFileRecordedBytes(bytes).has_value(); }

std::optional<std::uint64_t> ControlFileLength(const Text& controlPath) {
  std::optional<std::string> head = platform::ReadFileStart(controlPath, kLengthOffset + kLengthBytes);
  if (!head || head->size() < kLengthOffset + kLengthBytes || BigEndian(*head, 0, kVersionBytes) != 1 ||
      BigEndian(*head, kInfoHashLengthOffset, 4) != 0) {
    return std::nullopt;
  }
  return BigEndian(*head, kLengthOffset, kLengthBytes);
}

}  // namespace zorvek
