// Files that replace files already on disk, placed in batches. Each new file
// must be on the disk before it takes an old file's name (else a crash can
// leave an empty file where a whole one stood), and waiting for the disk
// once per file ties an installation over an existing tree to the disk's
// latency. So the complete files wait here, anonymous or under their own
// temporary names, until a batch is full; then all of them are flushed
// together and renamed over the old files in the order they came. A kill
// before that costs no old file anything.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <system_error>
#include <vector>

#include "archiver/staged_file.h"

namespace zorvek::archiver {

class ReplacementBatch {
 public:
  struct Failure {
    std::string entry;
    std::error_code error;
  };

  // Keeps `file`, complete, to replace `path`; places the whole batch when
  // it is full. The failures of the files placed so far are returned.
  std::vector<Failure> Add(std::unique_ptr<StagedFile> file, const std::filesystem::path& path,
                           const std::string& entry, std::uint64_t size);

  // True when a file waits to take `path`.
  bool Holds(const std::filesystem::path& path) const { return paths_.count(path) > 0; }

  // Flushes every waiting file, then renames each over its old file.
  std::vector<Failure> Place();

 private:
  std::vector<std::error_code> FlushAll();

  struct Waiting {
    std::unique_ptr<StagedFile> file;
    std::filesystem::path path;
    std::string entry;
  };
  std::vector<Waiting> waiting_;
  std::set<std::filesystem::path> paths_;
  std::uint64_t bytes_ = 0;
};

}  // namespace zorvek::archiver
