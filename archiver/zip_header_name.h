// The name of a zip entry as its local header holds it, byte for byte: no
// code page, no flag and no separator rule applied. libarchive hands names
// over only converted, and turns "\" into "/" on the way.
#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string>

namespace zorvek::archiver {

// The name bytes of the entries of the zip at `path` (native), counting
// entries as libarchive walks them: by the place of their local header,
// one entry per place. The central directory is read once, at the first
// question, and each answer then reads one local header: naming every
// entry costs one pass over the zip, not one per entry.
class ZipHeaderNames {
 public:
  explicit ZipHeaderNames(std::string path);
  ~ZipHeaderNames();
  ZipHeaderNames(const ZipHeaderNames&) = delete;
  ZipHeaderNames& operator=(const ZipHeaderNames&) = delete;

  // The name bytes of entry number `index` (from 0). Empty when the
  // central directory or that header cannot be read.
  std::optional<std::string> Name(std::size_t index);

 private:
  class Index;
  std::string path_;
  std::unique_ptr<Index> index_;  // made at the first question
};

}  // namespace zorvek::archiver
