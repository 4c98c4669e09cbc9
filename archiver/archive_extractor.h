// Extraction of one archive into a folder with libarchive: 7z (LZMA, LZMA2,
// BCJ, BCJ2, solid), zip (also with a password), tar and the other formats
// libarchive reads. Entries that would land outside the folder (absolute
// names, ".." steps, links leading out, also through links on disk, writes
// through links on disk) and devices, FIFOs and sockets are refused with an
// error and the rest goes on; once every entry has landed, a link made that
// leads out after all is removed as an error. A file takes its name only
// once it is whole: any failed write, damaged data or abort leaves what
// stood there before, and the temporaries of a killed extraction go with
// the next one. Where a check covers a compressed stream rather than each
// entry (tar.gz, tar.xz, ...), the whole stream is read and checked before
// success, and no file replaces another, or pushes it aside, before that
// check has passed.
// Every reading of the archive is of the file first opened, whatever its
// name leads to by then: a verdict is always on the bytes installed.
// Errors are told in the order of the entries, and what the extraction
// holds open stays within a few dozen descriptors. Progress is measured in
// uncompressed bytes, for a tar or a compressed stream in its bytes read.
#pragma once

#include <cstdint>
#include <string>

#include "archiver/extract_command.h"
#include "archiver/output_text.h"

namespace zorvek::archiver {

struct ExtractProgress {
  std::string sourceName;       // UTF-8, as the archive names the entry
  std::string destinationName;  // UTF-8 path written
  std::uint64_t entrySize = 0;
  std::uint64_t entryWritten = 0;
  std::uint64_t totalSize = 0;  // of every selected file of the archive; 0: not counted
  std::uint64_t totalWritten = 0;
  // Where the entries are known only as the archive is read (a tar, a
  // compressed stream): the archive's bytes behind what was written, and
  // its size.
  std::uint64_t archiveRead = 0;
  std::uint64_t archiveSize = 0;  // 0: measured by totalSize
};

// Told about each entry and each block written; a false answer stops the
// extraction as aborted.
class ExtractionObserver {
 public:
  virtual ~ExtractionObserver() = default;
  virtual bool OnEntryBegin(const ExtractProgress& progress) = 0;
  virtual bool OnBlockWritten(const ExtractProgress& progress) = 0;
};

enum class ExtractOutcome { kOk, kErrors, kAborted };

// Runs `command`; messages go to `output` (GBK), ending with
// "Everything is Ok", an error count or "Operation Aborted".
ExtractOutcome ExtractArchive(const ExtractCommand& command, ExtractionObserver& observer, OutputText& output);

}  // namespace zorvek::archiver
