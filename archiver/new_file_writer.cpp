#include "archiver/new_file_writer.h"

#include <utility>

namespace zorvek::archiver {

namespace {

// Enough to keep the thread busy across a slow entry, little enough that
// the memory and the descriptors of the files that come back unnamed
// (each holds one until it is placed) stay small.
constexpr std::size_t kMaxQueuedFiles = 128;
constexpr std::size_t kMaxQueuedBytes = 16u << 20;
// The thread is woken for a run of files, not for each: waking a thread
// costs about as much as writing a small file.
constexpr std::size_t kWakeFiles = 32;

}  // namespace

NewFileWriter::NewFileWriter() : maker_([this] { Make(); }), namer_([this] { Name(); }) {}

NewFileWriter::~NewFileWriter() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    ending_ = true;
  }
  changed_.notify_all();
  maker_.join();
  namer_.join();
}

bool NewFileWriter::QueueFull() const { return queued_.size() >= kMaxQueuedFiles || queuedBytes_ >= kMaxQueuedBytes; }

std::vector<PlacedFile> NewFileWriter::Add(NewFile file) {
  std::unique_lock<std::mutex> lock(mutex_);
  if (QueueFull()) {
    waitingForRoom_ = true;
    changed_.notify_all();
    changed_.wait(lock, [this] { return !QueueFull(); });
    waitingForRoom_ = false;
  }
  queuedBytes_ += file.data.size();
  queued_.push_back(std::move(file));
  if (queued_.size() >= kWakeFiles) changed_.notify_all();
  std::vector<PlacedFile> ready = std::move(done_);
  done_.clear();
  return ready;
}

std::vector<PlacedFile> NewFileWriter::TakeAll() {
  std::unique_lock<std::mutex> lock(mutex_);
  draining_ = true;
  changed_.notify_all();
  changed_.wait(lock, [this] { return queued_.empty() && made_.empty() && !making_ && !naming_; });
  draining_ = false;
  std::vector<PlacedFile> ready = std::move(done_);
  done_.clear();
  return ready;
}

void NewFileWriter::Make() {
  std::unique_lock<std::mutex> lock(mutex_);
  while (true) {
    changed_.wait(lock, [this] {
      bool wanted = queued_.size() >= kWakeFiles || ((draining_ || waitingForRoom_ || ending_) && !queued_.empty());
      return (wanted && made_.size() < kMaxQueuedFiles) || (ending_ && queued_.empty());
    });
    if (queued_.empty()) break;  // ending
    std::deque<NewFile> files = std::move(queued_);
    queued_.clear();
    queuedBytes_ = 0;
    making_ = true;
    lock.unlock();
    changed_.notify_all();  // room for more
    std::vector<PlacedFile> made;
    made.reserve(files.size());
    for (NewFile& file : files) made.push_back(Write(std::move(file)));
    lock.lock();
    for (PlacedFile& file : made) made_.push_back(std::move(file));
    making_ = false;
    changed_.notify_all();
  }
  madeAll_ = true;
  changed_.notify_all();
}

void NewFileWriter::Name() {
  std::unique_lock<std::mutex> lock(mutex_);
  while (true) {
    changed_.wait(lock, [this] { return !made_.empty() || madeAll_; });
    if (made_.empty()) return;  // ending
    std::deque<PlacedFile> files = std::move(made_);
    made_.clear();
    naming_ = true;
    lock.unlock();
    changed_.notify_all();  // room for more
    for (PlacedFile& file : files) Place(file);
    lock.lock();
    for (PlacedFile& file : files) done_.push_back(std::move(file));
    naming_ = false;
    changed_.notify_all();
  }
}

PlacedFile NewFileWriter::Write(NewFile file) {
  PlacedFile placed;
  placed.staged = StagedFile::Create(file.folder, file.mode, placed.error);
  StagedFile* staged = placed.staged.get();
  for (std::size_t i = 0, at = 0; staged && !placed.error && i < file.blocks.size(); ++i) {
    placed.error = staged->Write(file.data.data() + at, file.blocks[i].size, file.blocks[i].offset);
    at += file.blocks[i].size;
  }
  if (staged && !placed.error) placed.error = staged->Finish(file.size, file.modified);
  if (placed.error) placed.staged.reset();
  file.data = std::string();
  file.blocks.clear();
  placed.file = std::move(file);
  return placed;
}

void NewFileWriter::Place(PlacedFile& placed) {
  if (!placed.staged) return;
  placed.error = placed.staged->PlaceNew(placed.file.path.filename().string());
  if (placed.error != std::errc::file_exists) placed.staged.reset();
}

}  // namespace zorvek::archiver
