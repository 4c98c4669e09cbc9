// Where a file holds data. A file with holes (a download that the engine
// writes where its bytes arrive) holds data only where it was written; the
// rest reads as zeros and takes no room.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

namespace zorvek::platform {

struct FileData {
  // The stretches that hold data, [start, end) in order, as the file
  // system reports them (lseek's SEEK_DATA and SEEK_HOLE).
  std::vector<std::pair<std::uint64_t, std::uint64_t>> ranges;
  // False where the file system shows no hole at all in a file that yet
  // takes less room than its length: it does not report holes (or it
  // compresses), so where the data lies is not known, only `allocated`.
  bool placesKnown = true;
  std::uint64_t allocated = 0;  // the room it takes, as FileSizeOnDisk

  // True when the places are known and [offset, offset + length) lies
  // wholly in data.
  bool Holds(std::uint64_t offset, std::uint64_t length) const;
};

// The data of the file at `path` (GBK); empty when it cannot be opened or
// is no regular file.
std::optional<FileData> ReadFileData(std::string_view path);

}  // namespace zorvek::platform
