// The text the archiver leaves in the caller's output buffer: a line per
// event, failures starting with "ERROR:", an abort reading
// "Operation Aborted". When the buffer is too small the first lines give
// way, never the last ones, so the outcome is always in what the caller
// reads.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace zorvek::archiver {

class OutputText {
 public:
  void AddLine(std::string_view line);
  void AddError(std::string_view message);  // "ERROR: " + message
  int errorCount() const { return errors_; }

  // The text for a buffer of `capacity` bytes, its zero byte included.
  std::string Render(std::size_t capacity) const;

  // Copies Render(size) and a zero byte into `buffer` (nothing when null or
  // size 0).
  void CopyTo(char* buffer, std::size_t size) const;

 private:
  std::vector<std::string> lines_;
  int errors_ = 0;
};

}  // namespace zorvek::archiver
