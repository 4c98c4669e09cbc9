#include "archiver/new_file_writer.h"

#include <algorithm>
#include <utility>

namespace zorvek::archiver {

namespace {

// Enough to keep the threads busy across a slow entry, little enough that
// the memory of the data waiting stays small.
constexpr std::size_t kMaxQueuedFiles = 128;
constexpr std::size_t kMaxQueuedBytes = 16u << 20;
// The folders that the files in the writer's care lie in, each open.
constexpr std::size_t kMaxFolders = 8;
// Files open between their making and their naming, and the files made at
// a time: half of them, so that one half is made while the other is named.
constexpr std::size_t kMaxOpenFiles = 32;
constexpr std::size_t kMakeAtATime = kMaxOpenFiles / 2;
// The thread is woken for a run of files, not for each: waking a thread
// costs about as much as writing a small file.
constexpr std::size_t kWakeFiles = 32;

}  // namespace

void NewFile::Append(const void* block, std::size_t size, std::int64_t offset) {
  // Parts that follow each other are written at once.
  if (!blocks.empty() && blocks.back().offset + static_cast<std::int64_t>(blocks.back().size) == offset) {
    blocks.back().size += size;
  } else {
    blocks.push_back({offset, size});
  }
  data.append(static_cast<const char*>(block), size);
}

NewFileWriter::NewFileWriter() : maker_([this] { Make(); }), namer_([this] { Name(); }) {}

NewFileWriter::~NewFileWriter() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    ending_ = true;
  }
  makerWanted_.notify_all();
  maker_.join();
  namer_.join();
}

std::vector<PlacedFile> NewFileWriter::Add(NewFile file) {
  std::unique_lock<std::mutex> lock(mutex_);
  // A file in the folder of the one before adds no folder. The folder is
  // told by its owner, not its address: a folder closed meanwhile may leave
  // its address to another one.
  file.startsRun = lastFolder_.owner_before(file.folder) || file.folder.owner_before(lastFolder_);
  auto room = [&] {
    return queued_.size() < kMaxQueuedFiles && queuedBytes_ < kMaxQueuedBytes &&
           (!file.startsRun || foldersInCare_ < kMaxFolders);
  };
  if (!room()) {
    waitingForRoom_ = true;
    WakeMaker();
    roomMade_.wait(lock, room);
    waitingForRoom_ = false;
  }
  lastFolder_ = file.folder;
  if (file.startsRun) ++foldersInCare_;
  queuedBytes_ += file.data.size();
  queued_.push_back(std::move(file));
  WakeMaker();
  std::vector<PlacedFile> ready = std::move(done_);
  done_.clear();
  return ready;
}

std::vector<PlacedFile> NewFileWriter::TakeAll() {
  std::unique_lock<std::mutex> lock(mutex_);
  draining_ = true;
  WakeMaker();
  roomMade_.wait(lock, [this] { return queued_.empty() && made_.empty() && !making_ && !naming_; });
  draining_ = false;
  std::vector<PlacedFile> ready = std::move(done_);
  done_.clear();
  return ready;
}

// Each thread is woken only when it waits and has work: a wake-up of a
// thread that goes back to sleep costs as much as a small file.
void NewFileWriter::WakeMaker() {
  if (makerIdle_ && (MakerWanted() || ending_)) makerWanted_.notify_one();
}

void NewFileWriter::WakeNamer() {
  if (namerIdle_) namerWanted_.notify_one();
}

void NewFileWriter::WakeExtraction() {
  if (waitingForRoom_ || draining_) roomMade_.notify_one();
}

bool NewFileWriter::MakerWanted() const {
  bool wanted = queued_.size() >= kWakeFiles || ((draining_ || waitingForRoom_ || ending_) && !queued_.empty());
  return wanted && openFiles_ + kMakeAtATime <= kMaxOpenFiles;
}

void NewFileWriter::Make() {
  std::unique_lock<std::mutex> lock(mutex_);
  while (true) {
    makerIdle_ = true;
    makerWanted_.wait(lock, [this] { return MakerWanted() || (ending_ && queued_.empty()); });
    makerIdle_ = false;
    if (queued_.empty()) break;  // ending
    std::size_t count = std::min(queued_.size(), kMakeAtATime);
    std::vector<NewFile> files;
    files.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
      queuedBytes_ -= queued_.front().data.size();
      files.push_back(std::move(queued_.front()));
      queued_.pop_front();
    }
    openFiles_ += count;
    making_ = true;
    WakeExtraction();  // room for more
    lock.unlock();
    std::vector<PlacedFile> made;
    made.reserve(files.size());
    for (NewFile& file : files) made.push_back(Write(std::move(file)));
    lock.lock();
    for (PlacedFile& file : made) made_.push_back(std::move(file));
    making_ = false;
    WakeNamer();
  }
  madeAll_ = true;
  namerWanted_.notify_one();
}

void NewFileWriter::Name() {
  std::unique_lock<std::mutex> lock(mutex_);
  while (true) {
    namerIdle_ = true;
    namerWanted_.wait(lock, [this] { return !made_.empty() || madeAll_; });
    namerIdle_ = false;
    if (made_.empty()) return;  // ending
    std::deque<PlacedFile> files = std::move(made_);
    made_.clear();
    naming_ = true;
    lock.unlock();
    std::size_t runs = 0;
    for (PlacedFile& file : files) {
      Place(file);
      if (file.file.startsRun) ++runs;
    }
    lock.lock();
    openFiles_ -= files.size();
    foldersInCare_ -= runs;
    for (PlacedFile& file : files) done_.push_back(std::move(file));
    naming_ = false;
    WakeMaker();  // files closed
    WakeExtraction();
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
  placed.file.folder.reset();
  if (!placed.staged) return;
  std::error_code error = placed.staged->PlaceNew(placed.file.path.filename().string());
  if (error == std::errc::file_exists) {
    // Closed, it holds no descriptor however long the extraction takes to
    // come for it; its data is already on its way to the disk.
    placed.staged->StartWriteback();
    std::string temporary;
    error = placed.staged->KeepUnderTemporaryName(temporary);
    if (!error) placed.keptAs = std::move(temporary);
  }
  placed.error = error;
  placed.staged.reset();
}

}  // namespace zorvek::archiver
