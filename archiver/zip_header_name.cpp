#include "archiver/zip_header_name.h"

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <utility>
#include <string_view>
#include <vector>

namespace zorvek::archiver {

namespace {

constexpr std::uint64_t kLocalHeader = 0x04034b50;
constexpr std::uint64_t kCentralHeader = 0x02014b50;
constexpr std::uint64_t kDirectoryEnd = 0x06054b50;
constexpr std::uint64_t kZip64Locator = 0x07064b50;
constexpr std::uint64_t kZip64DirectoryEnd = 0x06064b50;
constexpr std::uint64_t kZip64Extra = 0x0001;
constexpr std::uint64_t kAll16 = 0xFFFF;
constexpr std::uint64_t kAll32 = 0xFFFFFFFF;
constexpr std::uint64_t kDirectoryEndSize = 22;
constexpr std::uint64_t kZip64LocatorSize = 20;
constexpr std::uint64_t kZip64DirectoryEndSize = 56;
constexpr std::uint64_t kCentralHeaderSize = 46;
constexpr std::uint64_t kLocalHeaderSize = 30;
constexpr std::uint64_t kMaxComment = 0xFFFF;
// Only a message needs the name: a larger directory is not read for it.
constexpr std::uint64_t kMaxDirectory = std::uint64_t{1} << 28;

// A read outside the file or outside a block read from it.
struct OutOfBounds {};

std::uint64_t Le(std::string_view bytes, std::uint64_t at, std::uint64_t width) {
  if (at > bytes.size() || bytes.size() - at < width) throw OutOfBounds{};
  std::uint64_t value = 0;
  for (std::uint64_t i = width; i-- > 0;) value = value << 8 | static_cast<unsigned char>(bytes[at + i]);
  return value;
}

class ZipFile {
 public:
  explicit ZipFile(const std::string& path) : file_(path, std::ios::binary | std::ios::ate) {
    if (!file_) throw OutOfBounds{};
    size_ = static_cast<std::uint64_t>(file_.tellg());
  }

  std::uint64_t size() const { return size_; }

  std::string Read(std::uint64_t offset, std::uint64_t length) {
    if (offset > size_ || size_ - offset < length) throw OutOfBounds{};
    std::string bytes(length, '\0');
    file_.seekg(static_cast<std::streamoff>(offset));
    if (!file_.read(bytes.data(), static_cast<std::streamsize>(length))) throw OutOfBounds{};
    return bytes;
  }

 private:
  std::ifstream file_;
  std::uint64_t size_ = 0;
};

// Where the central directory stands and how the offsets it holds are to
// be moved: a zip behind other data (a self-extractor) keeps the offsets of
// the zip alone, so the distance between where the directory is said to
// start and where it ends before its end record moves them all.
struct Directory {
  std::uint64_t start = 0;
  std::uint64_t size = 0;
  std::uint64_t entries = 0;
  std::int64_t shift = 0;
};

Directory Placed(std::uint64_t offset, std::uint64_t size, std::uint64_t entries, std::uint64_t endAt) {
  if (endAt < size || size > kMaxDirectory) throw OutOfBounds{};
  std::uint64_t start = endAt - size;
  return {start, size, entries, static_cast<std::int64_t>(start - offset)};
}

Directory Zip64Directory(ZipFile& zip, std::uint64_t endAt) {
  if (endAt < kZip64LocatorSize) throw OutOfBounds{};
  std::string locator = zip.Read(endAt - kZip64LocatorSize, kZip64LocatorSize);
  if (Le(locator, 0, 4) != kZip64Locator) throw OutOfBounds{};
  std::uint64_t recordAt = Le(locator, 8, 8);
  std::string record = zip.Read(recordAt, kZip64DirectoryEndSize);
  if (Le(record, 0, 4) != kZip64DirectoryEnd) throw OutOfBounds{};
  return Placed(Le(record, 48, 8), Le(record, 40, 8), Le(record, 32, 8), recordAt);
}

// The last end record in the file's tail whose comment fits in the file.
Directory FindDirectory(ZipFile& zip) {
  std::uint64_t tailSize = std::min(zip.size(), kDirectoryEndSize + kMaxComment);
  std::uint64_t tailAt = zip.size() - tailSize;
  std::string tail = zip.Read(tailAt, tailSize);
  for (std::uint64_t at = tailSize - std::min(tailSize, kDirectoryEndSize) + 1; at-- > 0;) {
    if (Le(tail, at, 4) != kDirectoryEnd || at + kDirectoryEndSize + Le(tail, at + 20, 2) > tailSize) continue;
    std::uint64_t offset = Le(tail, at + 16, 4);
    std::uint64_t size = Le(tail, at + 12, 4);
    std::uint64_t entries = Le(tail, at + 10, 2);
    if (offset == kAll32 || size == kAll32 || entries == kAll16) return Zip64Directory(zip, tailAt + at);
    return Placed(offset, size, entries, tailAt + at);
  }
  throw OutOfBounds{};
}

// The local header offset of the central header at `at`; one that does not
// fit in 32 bits stands in the zip64 extra field, after the two sizes that
// do not fit either.
std::uint64_t LocalHeaderOffset(std::string_view directory, std::uint64_t at) {
  std::uint64_t offset = Le(directory, at + 42, 4);
  if (offset != kAll32) return offset;
  std::uint64_t extraAt = at + kCentralHeaderSize + Le(directory, at + 28, 2);
  std::uint64_t extraEnd = extraAt + Le(directory, at + 30, 2);
  while (extraAt + 4 <= extraEnd) {
    std::uint64_t length = Le(directory, extraAt + 2, 2);
    if (Le(directory, extraAt, 2) == kZip64Extra) {
      std::uint64_t field = extraAt + 4;
      if (Le(directory, at + 24, 4) == kAll32) field += 8;
      if (Le(directory, at + 20, 4) == kAll32) field += 8;
      return Le(directory, field, 8);
    }
    extraAt += 4 + length;
  }
  throw OutOfBounds{};
}

// Every place a local header is said to stand, in order, each once.
std::vector<std::uint64_t> LocalHeaderPlaces(ZipFile& zip, const Directory& directory) {
  std::string bytes = zip.Read(directory.start, directory.size);
  std::vector<std::uint64_t> places;
  std::uint64_t at = 0;
  for (std::uint64_t n = 0;
       n < directory.entries && at + kCentralHeaderSize <= bytes.size() && Le(bytes, at, 4) == kCentralHeader; ++n) {
    places.push_back(LocalHeaderOffset(bytes, at) + static_cast<std::uint64_t>(directory.shift));
    at += kCentralHeaderSize + Le(bytes, at + 28, 2) + Le(bytes, at + 30, 2) + Le(bytes, at + 32, 2);
  }
  std::sort(places.begin(), places.end());
  places.erase(std::unique(places.begin(), places.end()), places.end());
  return places;
}

std::string LocalHeaderName(ZipFile& zip, std::uint64_t at) {
  std::string header = zip.Read(at, kLocalHeaderSize);
  if (Le(header, 0, 4) != kLocalHeader) throw OutOfBounds{};
  return zip.Read(at + kLocalHeaderSize, Le(header, 26, 2));
}

}  // namespace

// The open zip and the sorted places of its local headers; no places when
// the zip or its directory cannot be read.
class ZipHeaderNames::Index {
 public:
  explicit Index(const std::string& path) {
    try {
      zip_.emplace(path);
      places_ = LocalHeaderPlaces(*zip_, FindDirectory(*zip_));
    } catch (const OutOfBounds&) {
      places_.clear();
    }
  }

  std::optional<std::string> Name(std::size_t index) {
    if (index >= places_.size()) return std::nullopt;
    try {
      return LocalHeaderName(*zip_, places_[index]);
    } catch (const OutOfBounds&) {
      return std::nullopt;
    }
  }

 private:
  std::optional<ZipFile> zip_;
  std::vector<std::uint64_t> places_;
};

ZipHeaderNames::ZipHeaderNames(std::string path) : path_(std::move(path)) {}

ZipHeaderNames::~ZipHeaderNames() = default;

std::optional<std::string> ZipHeaderNames::Name(std::size_t index) {
  if (!index_) index_ = std::make_unique<Index>(path_);
  return index_->Name(index);
}

}  // namespace zorvek::archiver
