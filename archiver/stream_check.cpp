#include "archiver/stream_check.h"

#include <archive.h>
#include <fcntl.h>
#include <unistd.h>
#include <zlib.h>

#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "archiver/archive_reader.h"

namespace zorvek::archiver {

namespace {

constexpr std::size_t kBlock = 1 << 16;

// Inflates every gzip member of the file `fd`; each member's CRC-32 and
// length are checked by zlib at its end. Bytes after a member that start no
// other member are left alone, as libarchive leaves them. The reason of a
// failure, or nothing.
std::optional<std::string> CheckGzipMembers(int fd, const std::atomic<bool>& stopping) {
  z_stream stream{};
  // 16: a gzip header and trailer around the deflated data.
  if (inflateInit2(&stream, 16 + MAX_WBITS) != Z_OK) return std::string("zlib cannot start");
  std::unique_ptr<z_stream, int (*)(z_stream*)> ender(&stream, inflateEnd);
  std::vector<unsigned char> in(kBlock), out(kBlock);
  bool inMember = false;
  while (!stopping) {
    if (stream.avail_in == 0) {
      ssize_t got = ::read(fd, in.data(), in.size());
      if (got < 0) return std::string("read error");
      if (got == 0) {
        if (inMember) return std::string("Unexpected end of data");
        return std::nullopt;
      }
      stream.next_in = in.data();
      stream.avail_in = static_cast<uInt>(got);
    }
    if (!inMember) {
      // Another member follows only where its magic bytes stand.
      if (stream.next_in[0] != 0x1f) return std::nullopt;
      if (stream.avail_in >= 2 && stream.next_in[1] != 0x8b) return std::nullopt;
      inMember = true;
    }
    stream.next_out = out.data();
    stream.avail_out = static_cast<uInt>(out.size());
    int result = inflate(&stream, Z_NO_FLUSH);
    if (result == Z_STREAM_END) {
      inMember = false;
      inflateReset(&stream);
    } else if (result != Z_OK && result != Z_BUF_ERROR) {
      return std::string(stream.msg != nullptr ? stream.msg : "damaged data");
    }
  }
  return std::string("stopped");
}

// Reads the whole stream through libarchive's filters, which check what
// their formats carry. The reason of a failure, or nothing.
std::optional<std::string> CheckThroughFilters(archive* reader, const std::atomic<bool>& stopping) {
  const void* block = nullptr;
  size_t size = 0;
  la_int64_t offset = 0;
  while (!stopping) {
    int result = archive_read_data_block(reader, &block, &size, &offset);
    if (result == ARCHIVE_EOF) return std::nullopt;
    if (result != ARCHIVE_OK) return ErrorOf(reader);
  }
  return std::string("stopped");
}

}  // namespace

StreamCheck::StreamCheck(std::string path) : path_(std::move(path)), thread_([this] { Run(); }) {}

StreamCheck::~StreamCheck() {
  stopping_ = true;
  thread_.join();
}

StreamCheck::State StreamCheck::Wait() {
  std::unique_lock<std::mutex> lock(mutex_);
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
    error_ = std::move(error);
    state_ = state;
  }
  ended_.notify_all();
}

void StreamCheck::Run() {
  Reader reader(archive_read_new());
  archive_read_support_format_raw(reader.get());
  archive_read_support_filter_all(reader.get());
  archive_entry* entry = nullptr;
  if (archive_read_open_filename(reader.get(), path_.c_str(), kBlock) != ARCHIVE_OK ||
      archive_read_next_header(reader.get(), &entry) != ARCHIVE_OK) {
    return End(State::kFailed, ErrorOf(reader.get()));
  }
  std::optional<std::string> failure;
  // The last filter is the file itself; gzip right above it is read here.
  if (archive_filter_count(reader.get()) == 2 && archive_filter_code(reader.get(), 0) == ARCHIVE_FILTER_GZIP) {
    reader.reset();
    int fd = ::open(path_.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return End(State::kFailed, "can not open the file");
    failure = CheckGzipMembers(fd, stopping_);
    ::close(fd);
  } else {
    failure = CheckThroughFilters(reader.get(), stopping_);
  }
  End(failure ? State::kFailed : State::kPassed, failure.value_or(""));
}

}  // namespace zorvek::archiver
