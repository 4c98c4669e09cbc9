// Folders, links and hard links made on disk with libarchive's disk writer.
// Permissions pass through the umask (no set-id bits), owners are not
// restored; nothing is written through a link or with a ".." step.
#pragma once

#include <archive.h>
#include <archive_entry.h>

#include <cstddef>
#include <filesystem>
#include <memory>
#include <string>
#include <system_error>

namespace zorvek::archiver {

class DiskWriter {
 public:
  DiskWriter();

  // Makes `entry` at `destination`; libarchive's result (ARCHIVE_OK, ...).
  int Begin(archive_entry* entry, const std::filesystem::path& destination);
  // Writes a block of the entry's data, for the rare entries that carry some.
  std::error_code Write(const void* block, std::size_t size, la_int64_t offset);
  // Ends the entry begun; libarchive's result.
  int End();
  // Why the last step failed.
  std::string error() const;
  // Ends the writing: the folders made take their times only here, as what
  // is written into a folder changes its time.
  void Close();

 private:
  struct Closer {
    void operator()(archive* a) const { archive_write_free(a); }
  };
  std::unique_ptr<archive, Closer> writer_;
};

}  // namespace zorvek::archiver
