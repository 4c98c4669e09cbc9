// Opening an archive for one pass over its entries with libarchive.
#pragma once

#include <archive.h>

#include <memory>
#include <string>

namespace zorvek::archiver {

struct ReaderCloser {
  void operator()(archive* a) const { archive_read_free(a); }
};
using Reader = std::unique_ptr<archive, ReaderCloser>;

// Zip names without the UTF-8 flag were written in the ANSI code page.
inline constexpr char kZipNameCharset[] = "CP936";

// Opens `path` (native) in any format and filter libarchive reads; zip names
// without the UTF-8 flag are read in kZipNameCharset. Empty with `error`
// set when the file cannot be read as an archive.
Reader OpenReader(const std::string& path, const std::string& password, std::string& error);

class DecodedStream;
// The same over the plain bytes of `stream`, which outlives the reader; the
// reader's end tells the stream that no more is read.
Reader OpenDecodedReader(DecodedStream& stream, const std::string& password, std::string& error);

// The reason libarchive gives for its last failure.
std::string ErrorOf(archive* a);

}  // namespace zorvek::archiver
