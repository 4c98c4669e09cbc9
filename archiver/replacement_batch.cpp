#include "archiver/replacement_batch.h"

#include <algorithm>
#include <thread>

namespace zorvek::archiver {

namespace {

// Enough files to spread one wait for the disk over many, few enough to
// stay far below the limit of open files and to keep the memory that the
// kernel holds for unwritten data small.
constexpr std::size_t kMaxFiles = 256;
constexpr std::uint64_t kMaxBytes = 64u << 20;
constexpr std::size_t kFlushThreads = 8;

}  // namespace

std::vector<ReplacementBatch::Failure> ReplacementBatch::Add(std::unique_ptr<StagedFile> file,
                                                             const std::filesystem::path& path,
                                                             const std::string& entry, std::uint64_t size) {
  file->StartWriteback();
  waiting_.push_back({std::move(file), path, entry});
  paths_.insert(path);
  bytes_ += size;
  if (waiting_.size() < kMaxFiles && bytes_ < kMaxBytes) return {};
  return Place();
}

// Waits for the disk on several threads at once: each flush waits for the
// journal and the disk's cache, and waits that run side by side share them.
std::vector<std::error_code> ReplacementBatch::FlushAll() {
  std::vector<std::error_code> errors(waiting_.size());
  const std::size_t threads = std::min(kFlushThreads, waiting_.size());
  auto flushShare = [&](std::size_t first) {
    for (std::size_t i = first; i < waiting_.size(); i += threads) errors[i] = waiting_[i].file->Flush();
  };
  std::vector<std::thread> helpers;
  for (std::size_t first = 1; first < threads; ++first) helpers.emplace_back(flushShare, first);
  if (threads > 0) flushShare(0);
  for (std::thread& helper : helpers) helper.join();
  return errors;
}

std::vector<ReplacementBatch::Failure> ReplacementBatch::Place() {
  std::vector<Failure> failures;
  std::vector<std::error_code> flushErrors = FlushAll();
  for (std::size_t i = 0; i < waiting_.size(); ++i) {
    if (flushErrors[i]) failures.push_back({waiting_[i].entry, flushErrors[i]});
  }
  for (std::size_t i = 0; i < waiting_.size(); ++i) {
    if (flushErrors[i]) continue;
    if (std::error_code error = waiting_[i].file->Replace(waiting_[i].path.filename().string())) {
      failures.push_back({waiting_[i].entry, error});
    }
  }
  waiting_.clear();
  paths_.clear();
  bytes_ = 0;
  return failures;
}

}  // namespace zorvek::archiver
