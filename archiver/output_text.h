// The text the archiver leaves in the caller's output buffer: a line per
// event, failures starting with "ERROR:", an abort reading
// "Operation Aborted". The caller reads the outcome from the text alone, so
// only those marks of the archiver's own carry "error:",
// "operation aborted" or "break signaled" (in any case of letters): echoed
// paths, entry names and messages are written so that they cannot. When the
// buffer is too small the first lines give way, never the last ones, so the
// outcome is always in what the caller reads.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace zorvek::archiver {

class OutputText {
 public:
  // `line` may echo paths, names and messages of others.
  void AddLine(std::string_view line);
  void AddError(std::string_view message);  // "ERROR: " + message
  void AddAbort();                          // "Operation Aborted"
  int errorCount() const { return errors_; }

  // The text for a buffer of `capacity` bytes, its zero byte included.
  std::string Render(std::size_t capacity) const;

  // Copies Render(size) and a zero byte into `buffer` (nothing when null or
  // size 0).
  void CopyTo(char* buffer, std::size_t size) const;

 private:
  void Push(std::string line);

  std::vector<std::string> lines_;
  int errors_ = 0;
};

}  // namespace zorvek::archiver
