// Files that replace files already on disk, placed in batches. Each new file
// must be on the disk before it takes an old file's name (else a crash can
// leave an empty file where a whole one stood), and waiting for the disk
// once per file ties an installation over an existing tree to the disk's
// latency. So the complete files wait here under temporary names of this
// extraction, closed (a waiting file holds no descriptor, however many
// wait), flushed beside the extraction from the moment they come, until
// the batch is placed: then, all of them on the disk, they are renamed
// over the old files in the order they came. A kill before that
// costs no old file anything, and a batch that is dropped removes only its
// own temporaries. A file may also wait to push what stands at its name
// aside, to a free name beside it, rather than replace it: that too happens
// only when its batch is placed.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <system_error>
#include <vector>

#include "archiver/background_flush.h"
#include "archiver/staged_file.h"

namespace zorvek::archiver {

class ReplacementBatch {
 public:
  struct Failure {
    std::string entry;
    std::error_code error;
    std::size_t order;  // as given to Add
    std::optional<std::filesystem::path> notMovedAside;  // the place, when what stood there could not be moved aside
  };
  // What a batch did: its failures, and what it moved aside.
  struct Outcome {
    std::vector<Failure> failures;
    struct Move {
      std::filesystem::path from;  // below the root
      std::filesystem::path to;
    };
    std::vector<Move> movedAside;
  };

  // Files go to places below `root`, which is reached without links.
  explicit ReplacementBatch(std::filesystem::path root) : root_(std::move(root)), flush_(root_) {}
  ~ReplacementBatch() { Drop(); }
  ReplacementBatch(const ReplacementBatch&) = delete;
  ReplacementBatch& operator=(const ReplacementBatch&) = delete;

  // Keeps `file`, complete, to replace `path` (or, with `moveOldAside`, to
  // take its name once what stands there has a free name beside it);
  // `order` places it among the entries for messages. A file that cannot be
  // kept is a failure at once.
  std::optional<Failure> Add(std::unique_ptr<StagedFile> file, const std::filesystem::path& path,
                             const std::string& entry, std::uint64_t size, std::size_t order,
                             bool moveOldAside = false);
  // The same for a file kept already under the temporary name `temporary`
  // beside `path` (its writeback started).
  void AddKept(const std::filesystem::path& path, std::string temporary, const std::string& entry, std::uint64_t size,
               std::size_t order);

  bool empty() const { return waiting_.empty(); }
  // Enough files or bytes wait to place them.
  bool Full() const;
  // True when a file waits to take `path`.
  bool Holds(const std::filesystem::path& path) const { return paths_.count(path) > 0; }

  // Waits until the waiting files are on the disk, then renames each over
  // its old file (or moves that aside first), in their order; the failures
  // in that order.
  Outcome Place();
  // Removes the waiting files; the old ones stay as they are.
  void Drop();

 private:
  struct Waiting {
    std::filesystem::path folder;  // below root_
    std::string temporary;
    std::string name;
    std::string entry;
    std::size_t order;
    bool moveOldAside;
  };
  void Keep(const std::filesystem::path& path, std::string temporary, const std::string& entry, std::uint64_t size,
            std::size_t order, bool moveOldAside);
  void PlaceRun(std::size_t begin, std::size_t end, const std::vector<std::error_code>& flushed, Outcome& outcome);
  // Gives what stands at the place of `file` a free name beside it, noted
  // in `outcome`.
  std::error_code MoveOldAside(int folder, const Waiting& file, Outcome& outcome);

  std::filesystem::path root_;
  std::vector<Waiting> waiting_;
  std::set<std::filesystem::path> paths_;
  std::uint64_t bytes_ = 0;
  BackgroundFlush flush_;  // of the waiting files, in their order
};

}  // namespace zorvek::archiver
