#include "archiver/replacement_batch.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <map>
#include <thread>

namespace zorvek::archiver {

namespace fs = std::filesystem;

namespace {

// Enough files to spread one wait for the disk over many, few enough to
// keep the memory that the kernel holds for unwritten data small.
constexpr std::size_t kMaxFiles = 256;
constexpr std::uint64_t kMaxBytes = 64u << 20;
constexpr std::size_t kFlushThreads = 8;
// Folders open at once while a batch is placed.
constexpr std::size_t kOpenFolders = 8;

std::error_code LastError() { return {errno, std::generic_category()}; }

// Waits until the data of `name` in `folder` is on the disk.
std::error_code FlushNamed(int folder, const std::string& name) {
  int file = ::openat(folder, name.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
  if (file < 0) return LastError();
  std::error_code error = ::fdatasync(file) == 0 ? std::error_code() : LastError();
  ::close(file);
  return error;
}

}  // namespace

std::optional<ReplacementBatch::Failure> ReplacementBatch::Add(std::unique_ptr<StagedFile> file, const fs::path& path,
                                                               const std::string& entry, std::uint64_t size,
                                                               std::size_t order) {
  file->StartWriteback();
  std::string temporary;
  if (std::error_code error = file->KeepUnderTemporaryName(temporary)) return Failure{entry, error, order};
  AddKept(path, std::move(temporary), entry, size, order);
  return std::nullopt;
}

void ReplacementBatch::AddKept(const fs::path& path, std::string temporary, const std::string& entry,
                               std::uint64_t size, std::size_t order) {
  waiting_.push_back(
      {path.parent_path().lexically_relative(root_), std::move(temporary), path.filename().string(), entry, order});
  paths_.insert(path);
  bytes_ += size;
}

bool ReplacementBatch::Full() const { return waiting_.size() >= kMaxFiles || bytes_ >= kMaxBytes; }

std::vector<ReplacementBatch::Failure> ReplacementBatch::Place() {
  std::vector<Failure> failures;
  // Runs of files in a few folders: each run's folders are open while its
  // files are flushed and renamed.
  for (std::size_t begin = 0; begin < waiting_.size();) {
    std::set<fs::path> folders;
    std::size_t end = begin;
    while (end < waiting_.size() && (folders.count(waiting_[end].folder) > 0 || folders.size() < kOpenFolders)) {
      folders.insert(waiting_[end++].folder);
    }
    PlaceRun(begin, end, failures);
    begin = end;
  }
  waiting_.clear();
  paths_.clear();
  bytes_ = 0;
  return failures;
}

void ReplacementBatch::PlaceRun(std::size_t begin, std::size_t end, std::vector<Failure>& failures) {
  std::map<fs::path, std::shared_ptr<StagingFolder>> open;
  std::vector<int> folderOf(end - begin, -1);
  std::vector<std::error_code> errors(end - begin);
  for (std::size_t i = begin; i < end; ++i) {
    std::shared_ptr<StagingFolder>& folder = open[waiting_[i].folder];
    if (!folder) folder = StagingFolder::Open(root_, waiting_[i].folder, errors[i - begin]);
    if (folder) folderOf[i - begin] = folder->fd();
    if (!folder && !errors[i - begin]) errors[i - begin] = std::make_error_code(std::errc::no_such_file_or_directory);
  }
  // Waits for the disk on several threads at once: each flush waits for
  // the journal and the disk's cache, and waits that run side by side share
  // them.
  const std::size_t count = end - begin;
  const std::size_t threads = std::min(kFlushThreads, count);
  auto flushShare = [&](std::size_t first) {
    for (std::size_t i = first; i < count; i += threads) {
      if (!errors[i]) errors[i] = FlushNamed(folderOf[i], waiting_[begin + i].temporary);
    }
  };
  std::vector<std::thread> helpers;
  for (std::size_t first = 1; first < threads; ++first) helpers.emplace_back(flushShare, first);
  if (threads > 0) flushShare(0);
  for (std::thread& helper : helpers) helper.join();
  for (std::size_t i = 0; i < count; ++i) {
    const Waiting& file = waiting_[begin + i];
    if (!errors[i] && ::renameat(folderOf[i], file.temporary.c_str(), folderOf[i], file.name.c_str()) != 0) {
      errors[i] = LastError();
    }
    if (errors[i]) {
      if (folderOf[i] >= 0) ::unlinkat(folderOf[i], file.temporary.c_str(), 0);
      failures.push_back({file.entry, errors[i], file.order});
    }
  }
}

void ReplacementBatch::Drop() {
  std::shared_ptr<StagingFolder> folder;
  fs::path opened;
  for (const Waiting& file : waiting_) {
    if (!folder || opened != file.folder) {
      std::error_code error;
      folder = StagingFolder::Open(root_, file.folder, error);
      opened = file.folder;
    }
    if (folder) ::unlinkat(folder->fd(), file.temporary.c_str(), 0);
  }
  waiting_.clear();
  paths_.clear();
  bytes_ = 0;
}

}  // namespace zorvek::archiver
