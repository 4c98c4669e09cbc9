#include "platform/file_data.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "platform/native_text.h"

namespace zorvek::platform {

namespace {

// The stretches of data of the open file `fd` of `length` bytes; empty when
// the file system failed to say. One that does not know SEEK_DATA at all
// is all data.
std::optional<std::vector<std::pair<std::uint64_t, std::uint64_t>>> DataRanges(int fd, std::uint64_t length) {
  std::vector<std::pair<std::uint64_t, std::uint64_t>> ranges;
  for (off_t at = 0; static_cast<std::uint64_t>(at) < length;) {
    const off_t data = lseek(fd, at, SEEK_DATA);
    if (data < 0 && errno == ENXIO) break;  // only a hole up to the end
    if (data < 0 && errno == EINVAL && ranges.empty()) return decltype(ranges){{0, length}};
    if (data < 0) return std::nullopt;
    const off_t hole = lseek(fd, data, SEEK_HOLE);
    if (hole <= data) return std::nullopt;
    ranges.emplace_back(data, hole);
    at = hole;
  }
  return ranges;
}

}  // namespace

bool FileData::Holds(std::uint64_t offset, std::uint64_t length) const {
  if (!placesKnown) return false;
  // The last stretch that starts at or before `offset`.
  auto after = std::upper_bound(ranges.begin(), ranges.end(), offset,
                                [](std::uint64_t at, const auto& range) { return at < range.first; });
  return after != ranges.begin() && offset + length <= std::prev(after)->second;
}

std::optional<FileData> ReadFileData(std::string_view path) {
  const int fd = open(NativeFromGbk(path).c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return std::nullopt;
  struct stat info {};
  std::optional<FileData> data;
  if (fstat(fd, &info) == 0 && S_ISREG(info.st_mode)) {
    const auto length = static_cast<std::uint64_t>(info.st_size);
    if (auto ranges = DataRanges(fd, length)) {
      data.emplace();
      data->ranges = std::move(*ranges);
      // Whole blocks would count a plain file's last block in full.
      data->allocated = std::min(static_cast<std::uint64_t>(info.st_blocks) * 512u, length);
      const bool noHole =
          data->ranges.size() == 1 && data->ranges[0] == std::pair<std::uint64_t, std::uint64_t>{0, length};
      data->placesKnown = !noHole || data->allocated >= length;
    }
  }
  close(fd);
  return data;
}

}  // namespace zorvek::platform
