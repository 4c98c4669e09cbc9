/*
 * Makes staged files' data durable off the extracting thread. Add gives each file an outcome slot
 * and queues it, and a pool of kThreads threads, started on the first Add that queues, runs
 * fdatasync on each. TakeAll waits until nothing is queued or running, then returns the outcomes
 * in Add order. Drop discards what still waits before collecting. On a tmpfs or ramfs root nothing
 * is queued and every slot stays an empty error_code.
 */
#include "archiver/background_flush.h"

#include <fcntl.h>
#include <linux/magic.h>
#include <sys/statfs.h>
#include <unistd.h>

#include <cerrno>
#include <memory>
#include <utility>

#include "archiver/staged_file.h"

namespace zorvek::archiver {

namespace fs = std::filesystem;

namespace {

// Flushes that wait side by side share the journal's commits and the
// disk's cache flushes.
constexpr std::size_t kThreads = 4;

bool HeldInMemory(const fs::path& root) {
  struct statfs info {};
  // When statfs fails, the root counts as on disk, so the flushes still run.
  if (::statfs(root.c_str(), &info) != 0) return false;
  return info.f_type == TMPFS_MAGIC || info.f_type == RAMFS_MAGIC;
}

// Waits until the data of `name` in `folder` (below `root`) is on the disk.
std::error_code Flush(const fs::path& root, const fs::path& folder, const std::string& name) {
  std::error_code error;
  std::shared_ptr<StagingFolder> opened = StagingFolder::Find(root, folder, error);
  if (!opened) return error;
  // Opened through the staging folder's descriptor, with O_NOFOLLOW, so a symbolic link at the
  // name is not followed.
  int file = ::openat(opened->fd(), name.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
  if (file < 0) return {errno, std::generic_category()};
  // The flush's error is what is returned; the descriptor is closed either way.
  if (::fdatasync(file) != 0) error = {errno, std::generic_category()};
  ::close(file);
  return error;
}

}  // namespace

BackgroundFlush::BackgroundFlush(fs::path root) : root_(std::move(root)), inMemory_(HeldInMemory(root_)) {}

BackgroundFlush::~BackgroundFlush() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    queued_.clear();
    ending_ = true;
  }
  wanted_.notify_all();
  for (std::thread& thread : threads_) thread.join();
}

void BackgroundFlush::Add(const fs::path& folder, const std::string& name) {
  std::lock_guard<std::mutex> lock(mutex_);
  outcomes_.emplace_back();
  if (inMemory_) return;
  // The index is the slot just added: for the third Add since the last TakeAll, it is 2.
  queued_.push_back({folder, name, outcomes_.size() - 1});
  if (threads_.empty()) {
    for (std::size_t i = 0; i < kThreads; ++i) threads_.emplace_back([this] { Run(); });
  }
  wanted_.notify_one();
}

std::vector<std::error_code> BackgroundFlush::TakeAll() {
  std::unique_lock<std::mutex> lock(mutex_);
  done_.wait(lock, [this] { return queued_.empty() && running_ == 0; });
  std::vector<std::error_code> outcomes = std::move(outcomes_);
  outcomes_.clear();
  return outcomes;
}

void BackgroundFlush::Drop() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    queued_.clear();
  }
  TakeAll();
}

void BackgroundFlush::Run() {
  std::unique_lock<std::mutex> lock(mutex_);
  while (true) {
    wanted_.wait(lock, [this] { return !queued_.empty() || ending_; });
    // An empty queue after waking means ending_ was set; the destructor clears the queue first, so
    // each thread returns at once.
    if (queued_.empty()) return;  // ending
    File file = std::move(queued_.front());
    queued_.pop_front();
    ++running_;
    lock.unlock();
    std::error_code error = Flush(root_, file.folder, file.name);
    lock.lock();
    // A drop meanwhile forgot the outcomes: this one goes with them.
    if (file.index < outcomes_.size()) outcomes_[file.index] = error;
    --running_;
    // Only the flush that leaves the queue empty with none running wakes TakeAll.
    if (queued_.empty() && running_ == 0) done_.notify_all();
  }
}

}  // namespace zorvek::archiver
