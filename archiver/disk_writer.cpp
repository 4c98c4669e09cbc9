#include "archiver/disk_writer.h"

#include <cerrno>

#include "archiver/archive_reader.h"

namespace zorvek::archiver {

DiskWriter::DiskWriter() : writer_(archive_write_disk_new()) {
  archive_write_disk_set_options(writer_.get(), ARCHIVE_EXTRACT_TIME | ARCHIVE_EXTRACT_SECURE_SYMLINKS |
                                                    ARCHIVE_EXTRACT_SECURE_NODOTDOT);
}

int DiskWriter::Begin(archive_entry* entry, const std::filesystem::path& destination) {
  archive_entry_set_pathname_utf8(entry, destination.c_str());
  return archive_write_header(writer_.get(), entry);
}

std::error_code DiskWriter::Write(const void* block, std::size_t size, la_int64_t offset) {
  // libarchive reports a failed write as a warning.
  if (archive_write_data_block(writer_.get(), block, size, offset) == ARCHIVE_OK) return {};
  int code = archive_errno(writer_.get());
  return {code > 0 ? code : EIO, std::generic_category()};
}

int DiskWriter::End() { return archive_write_finish_entry(writer_.get()); }

std::string DiskWriter::error() const { return ErrorOf(writer_.get()); }

void DiskWriter::Close() { archive_write_close(writer_.get()); }

}  // namespace zorvek::archiver
