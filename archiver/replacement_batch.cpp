#include "archiver/replacement_batch.h"

namespace zorvek::archiver {

namespace {

// Enough files to spread one wait for the disk over many, few enough to
// stay far below the limit of open files and to keep the memory that the
// kernel holds for unwritten data small.
constexpr std::size_t kMaxFiles = 256;
constexpr std::uint64_t kMaxBytes = 64u << 20;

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

std::vector<ReplacementBatch::Failure> ReplacementBatch::Place() {
  std::vector<Failure> failures;
  std::vector<bool> flushed(waiting_.size());
  for (std::size_t i = 0; i < waiting_.size(); ++i) {
    std::error_code error = waiting_[i].file->Flush();
    flushed[i] = !error;
    if (error) failures.push_back({waiting_[i].entry, error});
  }
  for (std::size_t i = 0; i < waiting_.size(); ++i) {
    if (!flushed[i]) continue;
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
