#include "archiver/decoded_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <utility>

namespace zorvek::archiver {

namespace {

// Reads of the file: large enough that a read costs little beside the
// decoding of what it brought.
constexpr std::size_t kInputBlock = 1 << 18;
// What tells a compressed stream from anything else: its magic bytes and
// the few after them. A 7z, zip or plain tar is not read further here.
constexpr std::size_t kSniffedBytes = 512;

// Reads what is there, up to `size` bytes; -1 on a failure.
ssize_t ReadSome(int fd, unsigned char* into, std::size_t size) {
  while (true) {
    ssize_t got = ::read(fd, into, size);
    if (got >= 0 || errno != EINTR) return got;
  }
}

}  // namespace

std::unique_ptr<DecodedFile> DecodedFile::Open(const std::string& path) {
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return nullptr;
  struct stat status{};
  std::vector<unsigned char> input(kSniffedBytes);
  ssize_t got = ::fstat(fd, &status) == 0 ? ReadSome(fd, input.data(), input.size()) : -1;
  std::unique_ptr<StreamDecoder> decoder;
  if (got > 0) decoder = StreamDecoder::For({reinterpret_cast<const char*>(input.data()), static_cast<std::size_t>(got)});
  if (!decoder) {
    ::close(fd);
    return nullptr;
  }
  ::posix_fadvise(fd, 0, 0, POSIX_FADV_SEQUENTIAL);
  input.resize(static_cast<std::size_t>(got));
  return std::unique_ptr<DecodedFile>(
      new DecodedFile(fd, static_cast<std::uint64_t>(status.st_size), std::move(decoder), std::move(input)));
}

DecodedFile::DecodedFile(int fd, std::uint64_t size, std::unique_ptr<StreamDecoder> decoder,
                         std::vector<unsigned char> input)
    : fd_(fd), size_(size), decoder_(std::move(decoder)), input_(std::move(input)), read_(input_.size()) {
  buffers_.in = input_.data();
  buffers_.inLeft = input_.size();
}

DecodedFile::~DecodedFile() { ::close(fd_); }

DecodedFile::Status DecodedFile::Fill(unsigned char* out, std::size_t capacity, std::size_t& filled) {
  buffers_.out = out;
  buffers_.outLeft = capacity;
  while (true) {
    StreamDecoder::Status status = decoder_->Decode(buffers_, inputEnded_);
    filled = capacity - buffers_.outLeft;
    if (status == StreamDecoder::Status::kEnded) return Status::kEnded;
    if (status == StreamDecoder::Status::kFailed) {
      error_ = decoder_->error();
      return Status::kFailed;
    }
    if (buffers_.outLeft == 0) return Status::kMore;
    if (!ReadMore()) return Status::kFailed;
  }
}

// Keeps what the decoder left of the input and reads more after it.
bool DecodedFile::ReadMore() {
  if (inputEnded_) {
    error_ = "Unexpected end of data";
    return false;
  }
  std::size_t kept = buffers_.inLeft;
  std::memmove(input_.data(), buffers_.in, kept);
  input_.resize(kInputBlock);
  ssize_t got = ReadSome(fd_, input_.data() + kept, input_.size() - kept);
  if (got < 0) {
    error_ = std::string("Read error : ") + std::strerror(errno);
    return false;
  }
  inputEnded_ = got == 0;
  read_ += static_cast<std::uint64_t>(got);
  buffers_.in = input_.data();
  buffers_.inLeft = kept + static_cast<std::size_t>(got);
  return true;
}

}  // namespace zorvek::archiver
