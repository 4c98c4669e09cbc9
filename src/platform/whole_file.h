// Whole-file tests, reads and writes on GBK paths, as the runtime offers them.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace zorvek::platform {

// True when `path` names an existing file (not a folder).
bool FileExists(std::string_view path);

// The whole content of `path`; nothing when it cannot be read.
std::optional<std::string> ReadWholeFile(std::string_view path);

// Makes `bytes` the whole content of `path`, replacing a file of that name;
// the folder must exist. The bytes go to a file beside it that is renamed
// over it, so a failed write never leaves a truncated file. False when the
// file could not be written. Nothing is written through a link, whether it
// stands under the name of the file or of its temporary.
bool WriteWholeFile(std::string_view path, std::span<const std::uint8_t> bytes);

// Writes every byte to the open descriptor `fd`, going on after a signal;
// false when the write fails (a full disk, a closed pipe).
bool WriteAllTo(int fd, std::span<const std::uint8_t> bytes);

// A file written piece by piece as its bytes arrive, the same way: into the
// temporary beside `path`, which Commit renames over it. A file never
// committed leaves nothing behind.
class StagedFile {
 public:
  explicit StagedFile(std::string_view path);
  ~StagedFile();  // removes the temporary unless it was committed
  StagedFile(const StagedFile&) = delete;
  StagedFile& operator=(const StagedFile&) = delete;

  // False when the piece could not be written, and from then on.
  bool Append(std::span<const std::uint8_t> bytes);
  // Makes what was appended the file `path`; false after any failure.
  bool Commit();

 private:
  std::string target_;
  std::string temporary_;
  int fd_ = -1;
  bool staged_ = false;  // the temporary is this object's and still stands
};

}  // namespace zorvek::platform
