/*
 * Builds libarchive readers that accept every format and filter, either over a named file or over
 * a DecodedStream through read and close callbacks. Both openers share NewReader for setup and
 * Opened for the result check, so a failed open gives an empty reader plus the library's error
 * text.
 */
#include "archiver/archive_reader.h"

#include <cerrno>

#include "archiver/decoded_stream.h"

namespace zorvek::archiver {

namespace {

constexpr std::size_t kReadBlock = 1 << 16;

Reader NewReader(const std::string& password) {
  Reader reader(archive_read_new());
  archive_read_support_format_all(reader.get());
  archive_read_support_filter_all(reader.get());
  archive_read_set_format_option(reader.get(), "zip", "hdrcharset", kZipNameCharset);
  // An empty password adds no passphrase at all.
  if (!password.empty()) archive_read_add_passphrase(reader.get(), password.c_str());
  return reader;
}

// Any result but ARCHIVE_OK, a warning included, counts as failure; the reader passed in is then
// freed by ReaderCloser as it goes out of scope.
Reader Opened(Reader reader, int result, std::string& error) {
  if (result == ARCHIVE_OK) return reader;
  error = ErrorOf(reader.get());
  return nullptr;
}

// A negative size from the stream becomes an EIO error on the reader that carries the stream's own
// message.
la_ssize_t ReadDecoded(archive* reader, void* stream, const void** block) {
  auto* decoded = static_cast<DecodedStream*>(stream);
  ssize_t size = decoded->Read(block);
  if (size < 0) archive_set_error(reader, EIO, "%s", decoded->readError().c_str());
  return size;
}

int StopReadingDecoded(archive*, void* stream) {
  static_cast<DecodedStream*>(stream)->StopReading();
  return ARCHIVE_OK;
}

}  // namespace

Reader OpenReader(const std::string& path, const std::string& password, std::string& error) {
  Reader reader = NewReader(password);
  int result = archive_read_open_filename(reader.get(), path.c_str(), kReadBlock);
  return Opened(std::move(reader), result, error);
}

Reader OpenDecodedReader(DecodedStream& stream, const std::string& password, std::string& error) {
  Reader reader = NewReader(password);
  int result = archive_read_open(reader.get(), &stream, nullptr, ReadDecoded, StopReadingDecoded);
  return Opened(std::move(reader), result, error);
}

std::string ErrorOf(archive* a) {
  const char* text = archive_error_string(a);
  return text != nullptr ? text : "unknown error";
}

}  // namespace zorvek::archiver
