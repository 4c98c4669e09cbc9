// A partial download as the engine leaves it: a package written only where
// its bytes arrived (holes elsewhere) and a control file that records what
// was written, made to measure for a test.
#pragma once

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

namespace zorvek::test {

// A piece under way: its index, its length and the bitfield of its 16 KiB
// blocks.
struct PieceUnderWay {
  std::uint32_t index = 0;
  std::uint32_t length = 0;
  std::string blocks;
};

inline std::string BigEndianBytes(std::uint64_t value, int count) {
  std::string bytes;
  for (int i = count - 1; i >= 0; --i) bytes.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
  return bytes;
}

// A control file of a plain download in the engine's format version 1:
// `finished` is the bitfield of the finished pieces.
inline std::string MakeControlFile(std::uint32_t pieceLength, std::uint64_t total, const std::string& finished,
                                   const std::vector<PieceUnderWay>& underWay = {}) {
  std::string bytes = BigEndianBytes(1, 2) + BigEndianBytes(0, 4) + BigEndianBytes(0, 4) +
                      BigEndianBytes(pieceLength, 4) + BigEndianBytes(total, 8) + BigEndianBytes(0, 8) +
                      BigEndianBytes(finished.size(), 4) + finished + BigEndianBytes(underWay.size(), 4);
  for (const PieceUnderWay& piece : underWay) {
    bytes += BigEndianBytes(piece.index, 4) + BigEndianBytes(piece.length, 4) + BigEndianBytes(piece.blocks.size(), 4) +
             piece.blocks;
  }
  return bytes;
}

// A file of `length` bytes that holds data only in `parts` (offset and
// bytes); the rest are holes.
inline void WriteSparseFile(const std::filesystem::path& path, std::uintmax_t length,
                            const std::vector<std::pair<std::uintmax_t, std::string>>& parts) {
  std::filesystem::remove(path);
  std::ofstream(path, std::ios::binary).close();
  std::filesystem::resize_file(path, length);
  std::fstream file(path, std::ios::binary | std::ios::in | std::ios::out);
  for (const auto& [offset, bytes] : parts) {
    file.seekp(static_cast<std::streamoff>(offset));
    file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  }
}

}  // namespace zorvek::test
