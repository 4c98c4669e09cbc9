#include "archiver/archive_reader.h"

namespace zorvek::archiver {

namespace {

constexpr std::size_t kReadBlock = 1 << 16;

}  // namespace

Reader OpenReader(const std::string& path, const std::string& password, std::string& error) {
  Reader reader(archive_read_new());
  archive_read_support_format_all(reader.get());
  archive_read_support_filter_all(reader.get());
  archive_read_set_format_option(reader.get(), "zip", "hdrcharset", kZipNameCharset);
  if (!password.empty()) archive_read_add_passphrase(reader.get(), password.c_str());
  if (archive_read_open_filename(reader.get(), path.c_str(), kReadBlock) != ARCHIVE_OK) {
    error = ErrorOf(reader.get());
    return nullptr;
  }
  return reader;
}

std::string ErrorOf(archive* a) {
  const char* text = archive_error_string(a);
  return text != nullptr ? text : "unknown error";
}

}  // namespace zorvek::archiver
