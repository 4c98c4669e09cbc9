// Files kept under temporary names to replace others are flushed to the
// disk on a few threads of their own from the moment they are kept, while
// the extraction goes on: when their batch is placed, what it must wait for
// is mostly done. A flush changes nothing that anyone sees, so it need not
// wait for the check of the stream the files came from (only their renames
// do), and a stream's whole tree no longer waits for the disk after its
// last byte. A file system held in memory (tmpfs, ramfs) keeps nothing
// across a crash: there, nothing is flushed.
//
// Each thread holds at most a folder and a file open at a time.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <filesystem>
#include <mutex>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

namespace zorvek::archiver {

class BackgroundFlush {
 public:
  // Files lie in folders below `root`, which is reached without links.
  explicit BackgroundFlush(std::filesystem::path root);
  ~BackgroundFlush();  // drops what is not flushed yet
  BackgroundFlush(const BackgroundFlush&) = delete;
  BackgroundFlush& operator=(const BackgroundFlush&) = delete;

  // Flushes the file `name` in `folder` (below the root).
  void Add(const std::filesystem::path& folder, const std::string& name);
  // Waits until every file added since the last call is on the disk; the
  // outcome of each, in the order they were added.
  std::vector<std::error_code> TakeAll();
  // Forgets the files not flushed yet and waits for those under way.
  void Drop();

 private:
  struct File {
    std::filesystem::path folder;
    std::string name;
    std::size_t index;  // in outcomes_
  };
  void Run();

  std::filesystem::path root_;
  bool inMemory_;
  std::mutex mutex_;
  std::condition_variable wanted_;  // a file is queued, or the end came
  std::condition_variable done_;    // the queue is empty and no flush runs
  std::deque<File> queued_;
  std::size_t running_ = 0;
  std::vector<std::error_code> outcomes_;
  bool ending_ = false;
  std::vector<std::thread> threads_;  // started with the first file
};

}  // namespace zorvek::archiver
