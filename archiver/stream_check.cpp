/*
 * Checks in a background thread that a whole stream decodes. WholeFileCheck's thread tries a
 * DecodedFile for the path; otherwise it reads the path as a single raw entry through every
 * libarchive filter, dropping the output either way. End records the first ending state and its
 * reason and wakes everyone in Wait. The destructor sets stopping_ and joins, which makes either
 * loop end as a failure with the reason "stopped".
 */
#include "archiver/stream_check.h"

#include <archive.h>

#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "archiver/archive_reader.h"
#include "archiver/decoded_file.h"

namespace zorvek::archiver {

namespace {

// Used both as the size of each decode buffer and as libarchive's read block size.
constexpr std::size_t kBlock = 1 << 16;

// Decodes the whole of `file` and drops what it gives. The reason of a
// failure, or nothing.
std::optional<std::string> CheckDecoding(DecodedFile& file, const std::atomic<bool>& stopping) {
  std::vector<unsigned char> output(kBlock);
  std::size_t filled = 0;
  while (!stopping) {
    DecodedFile::Status status = file.Fill(output.data(), output.size(), filled);
    if (status == DecodedFile::Status::kEnded) return std::nullopt;
    if (status == DecodedFile::Status::kFailed) return file.error();
  }
  return std::string("stopped");
}

// Reads the whole stream through libarchive's filters. The reason of a
// failure, or nothing.
std::optional<std::string> CheckThroughFilters(const std::string& path, const std::atomic<bool>& stopping) {
  Reader reader(archive_read_new());
  // The raw format makes the filtered stream one entry, so a single header read is followed by its
  // data.
  archive_read_support_format_raw(reader.get());
  archive_read_support_filter_all(reader.get());
  archive_entry* entry = nullptr;
  if (archive_read_open_filename(reader.get(), path.c_str(), kBlock) != ARCHIVE_OK ||
      archive_read_next_header(reader.get(), &entry) != ARCHIVE_OK) {
    return ErrorOf(reader.get());
  }
  const void* block = nullptr;
  size_t size = 0;
  la_int64_t offset = 0;
  while (!stopping) {
    int result = archive_read_data_block(reader.get(), &block, &size, &offset);
    if (result == ARCHIVE_EOF) return std::nullopt;
    if (result != ARCHIVE_OK) return ErrorOf(reader.get());
  }
  return std::string("stopped");
}

}  // namespace

StreamCheck::State StreamCheck::Wait() {
  std::unique_lock<std::mutex> lock(mutex_);
  // The predicate also covers an End that came before this wait.
  ended_.wait(lock, [this] { return state_.load() != State::kRunning; });
  return state_.load();
}

std::string StreamCheck::error() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return error_;
}

void StreamCheck::End(State state, std::string error) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    // Only the first ending counts; later ones leave the state and reason as they were.
    if (state_.load() != State::kRunning) return;
    error_ = std::move(error);
    state_ = state;
  }
  ended_.notify_all();
}

WholeFileCheck::WholeFileCheck(std::string path) : path_(std::move(path)), thread_([this] { Run(); }) {}

WholeFileCheck::~WholeFileCheck() {
  stopping_ = true;
  thread_.join();
}

void WholeFileCheck::Run() {
  std::unique_ptr<DecodedFile> file = DecodedFile::Open(path_);
  std::optional<std::string> failure = file ? CheckDecoding(*file, stopping_) : CheckThroughFilters(path_, stopping_);
  End(failure ? State::kFailed : State::kPassed, failure.value_or(""));
}

}  // namespace zorvek::archiver
