#include "archiver/decoded_stream.h"

#include <utility>

namespace zorvek::archiver {

namespace {

// Blocks of decoded bytes, and how many the decoder may fill ahead of the
// reader: enough that neither waits for the other over an entry's usual
// unevenness, little enough to stay in the caches.
constexpr std::size_t kBlockSize = 1 << 18;
constexpr std::size_t kMaxBlocks = 16;

}  // namespace

std::unique_ptr<DecodedStream> DecodedStream::Start(const std::string& path) {
  std::unique_ptr<DecodedFile> file = DecodedFile::Open(path);
  if (!file) return nullptr;
  return std::unique_ptr<DecodedStream>(new DecodedStream(path, std::move(file)));
}

DecodedStream::DecodedStream(std::string path, std::unique_ptr<DecodedFile> file)
    : path_(std::move(path)), file_(std::move(file)), size_(file_->size()), thread_([this] { Run(); }) {}

DecodedStream::~DecodedStream() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stopping_ = true;
  }
  changed_.notify_all();
  thread_.join();
}

StreamCheck::State DecodedStream::Wait() {
  bool early = false;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    early = !readerGone_ && !decodedAll_;
  }
  if (early && state() == State::kRunning) {
    if (!wholeCheck_) wholeCheck_ = std::make_unique<WholeFileCheck>(path_);
    State verdict = wholeCheck_->Wait();
    End(verdict, wholeCheck_->error());
  }
  return StreamCheck::Wait();
}

ssize_t DecodedStream::Read(const void** block) {
  std::unique_lock<std::mutex> lock(mutex_);
  if (reading_) {
    empty_.push_back(std::move(reading_));
    changed_.notify_all();
  }
  // What was decoded before a failure is read first.
  changed_.wait(lock, [this] { return !ready_.empty() || decodedAll_; });
  if (ready_.empty()) return decodeError_.empty() ? 0 : -1;
  reading_ = std::move(ready_.front());
  ready_.pop_front();
  consumed_ = reading_->consumed;
  *block = reading_->bytes.data();
  return static_cast<ssize_t>(reading_->size);
}

std::string DecodedStream::readError() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return decodeError_;
}

void DecodedStream::StopReading() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    readerGone_ = true;
    for (std::unique_ptr<Block>& block : ready_) empty_.push_back(std::move(block));
    ready_.clear();
    if (reading_) empty_.push_back(std::move(reading_));
  }
  changed_.notify_all();
}

void DecodedStream::Run() {
  while (std::unique_ptr<Block> block = TakeEmpty()) {
    DecodedFile::Status status = file_->Fill(block->bytes.data(), block->bytes.size(), block->size);
    block->consumed = file_->consumed();
    Give(std::move(block));
    if (status == DecodedFile::Status::kMore) continue;
    const bool passed = status == DecodedFile::Status::kEnded;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      decodedAll_ = true;
      if (!passed) decodeError_ = file_->error();
    }
    changed_.notify_all();
    return End(passed ? State::kPassed : State::kFailed, passed ? "" : file_->error());
  }
}

std::unique_ptr<DecodedStream::Block> DecodedStream::TakeEmpty() {
  std::unique_lock<std::mutex> lock(mutex_);
  changed_.wait(lock, [this] { return stopping_ || !empty_.empty() || blocks_ < kMaxBlocks; });
  if (stopping_) return nullptr;
  if (!empty_.empty()) {
    std::unique_ptr<Block> block = std::move(empty_.back());
    empty_.pop_back();
    return block;
  }
  ++blocks_;
  lock.unlock();
  auto block = std::make_unique<Block>();
  block->bytes.resize(kBlockSize);
  return block;
}

void DecodedStream::Give(std::unique_ptr<Block> block) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (readerGone_ || block->size == 0) {
      empty_.push_back(std::move(block));
      return;
    }
    ready_.push_back(std::move(block));
  }
  changed_.notify_all();
}

}  // namespace zorvek::archiver
