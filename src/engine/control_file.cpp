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
  // A 32-bit length, then that many bytes, which must be `expected` long;
  // where they begin.
  std::optional<std::size_t> Bitfield(std::uint64_t expected) {
    std::optional<std::uint64_t> length = Number(4);
    if (!length || *length != expected || bytes_.size() - at_ < expected) return std::nullopt;
    const std::size_t start = at_;
    at_ += expected;
    return start;
  }
  bool AtEnd() const { return at_ == bytes_.size(); }

 private:
  std::string_view bytes_;
  std::size_t at_ = 0;
};

// Bytes of a bitfield of `bits` bits.
std::uint64_t BitfieldBytes(std::uint64_t bits) { return (bits + 7) / 8; }

constexpr std::uint64_t kBlockLength = 16 * 1024;

// A part of the package that the control file records as written, and the
// bit that records it.
struct RecordedPart {
  std::uint64_t offset = 0;
  std::uint64_t length = 0;
  std::size_t byte = 0;  // in the control file
  unsigned char mask = 0;
};

// Calls `part` for each set bit of the bitfield at `start` of `count`
// parts of `unit` bytes from `offset`, the last holding what is left of
// `length`.
template <typename Part>
void ForEachSetBit(std::string_view bytes, std::size_t start, std::uint64_t count, std::uint64_t offset,
                   std::uint64_t unit, std::uint64_t length, Part& part) {
  for (std::uint64_t i = 0; i < count; ++i) {
    const std::size_t byte = start + static_cast<std::size_t>(i / 8);
    const auto mask = static_cast<unsigned char>(0x80u >> (i % 8));
    if ((static_cast<unsigned char>(bytes[byte]) & mask) == 0) continue;
    part(RecordedPart{offset + i * unit, i + 1 == count ? length - i * unit : unit, byte, mask});
  }
}

// Walks a whole control file of a plain download and calls `part` for its
// finished pieces and the written blocks of its pieces under way (16 KiB
// each, the last ones of a piece and of the package shorter); false when
// the file is not whole.
template <typename Part>
bool ForEachRecordedPart(std::string_view bytes, Part part) {
  ControlFileReader reader(bytes);
  std::optional<std::uint64_t> version = reader.Number(kVersionBytes);
  reader.Number(4);  // extension flags
  std::optional<std::uint64_t> infoHashLength = reader.Number(4);
  std::optional<std::uint64_t> pieceLength = reader.Number(4);
  std::optional<std::uint64_t> total = reader.Number(kLengthBytes);
  std::optional<std::uint64_t> uploaded = reader.Number(8);
  if (!version || *version != 1 || !infoHashLength || *infoHashLength != 0 || !pieceLength || *pieceLength == 0 ||
      !total || !uploaded) {
    return false;
  }
  const std::uint64_t pieces = (*total + *pieceLength - 1) / *pieceLength;
  std::optional<std::size_t> finished = reader.Bitfield(BitfieldBytes(pieces));
  if (!finished) return false;
  ForEachSetBit(bytes, *finished, pieces, 0, *pieceLength, *total, part);
  std::optional<std::uint64_t> underWay = reader.Number(4);
  if (!underWay || *underWay > pieces) return false;
  for (std::uint64_t i = 0; i < *underWay; ++i) {
    std::optional<std::uint64_t> index = reader.Number(4);
    std::optional<std::uint64_t> length = reader.Number(4);
    if (!index || *index >= pieces || !length || *length == 0 || *length > *pieceLength) return false;
    const std::uint64_t blocks = (*length + kBlockLength - 1) / kBlockLength;
    std::optional<std::size_t> written = reader.Bitfield(BitfieldBytes(blocks));
    if (!written) return false;
    ForEachSetBit(bytes, *written, blocks, *index * *pieceLength, kBlockLength, *length, part);
  }
  return reader.AtEnd();
}

}  // namespace

std::optional<std::uint64_t> ControlFileRecordedBytes(std::string_view bytes) {
  std::uint64_t recorded = 0;
  if (!ForEachRecordedPart(bytes, [&recorded](const RecordedPart& part) { recorded += part.length; })) {
    return std::nullopt;
  }
  return recorded;
}

bool IsWholeControlFile(std::string_view bytes) { return ControlFileRecordedBytes(bytes).has_value(); }

std::optional<std::string> ControlFileKeeping(std::string_view bytes, const PartTest& keep) {
  std::string kept(bytes);
  const bool whole = ForEachRecordedPart(bytes, [&](const RecordedPart& part) {
    if (!keep(part.offset, part.length)) kept[part.byte] = static_cast<char>(kept[part.byte] & ~part.mask);
  });
  if (!whole) return std::nullopt;
  return kept;
}

std::optional<std::uint64_t> ControlFileLength(const Text& controlPath) {
  std::optional<std::string> head = platform::ReadFileStart(controlPath, kLengthOffset + kLengthBytes);
  if (!head || head->size() < kLengthOffset + kLengthBytes || BigEndian(*head, 0, kVersionBytes) != 1 ||
      BigEndian(*head, kInfoHashLengthOffset, 4) != 0) {
    return std::nullopt;
  }
  return BigEndian(*head, kLengthOffset, kLengthBytes);
}

}  // namespace zorvek
