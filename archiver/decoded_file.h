// A compressed file read through the archiver's own decoder of its stream
// (see StreamDecoder), one block of decoded bytes after another.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "archiver/stream_decoder.h"

namespace zorvek::archiver {

class DecodedFile {
 public:
  enum class Status {
    kMore,    // the block is full and more may follow
    kEnded,   // the stream ended and passed its checks
    kFailed,  // damaged, truncated or unreadable: see error()
  };

  // The file at `path` (native) when it begins with a stream that
  // StreamDecoder decodes; nullptr when it does not, or cannot be read.
  static std::unique_ptr<DecodedFile> Open(const std::string& path);
  ~DecodedFile();
  DecodedFile(const DecodedFile&) = delete;
  DecodedFile& operator=(const DecodedFile&) = delete;

  // Decodes up to `capacity` bytes into `out`; `filled` tells how many
  // came (also before an end or a failure).
  Status Fill(unsigned char* out, std::size_t capacity, std::size_t& filled);
  const std::string& error() const { return error_; }
  // Bytes of the file that the decoded bytes so far came from.
  std::uint64_t consumed() const { return read_ - buffers_.inLeft; }
  std::uint64_t size() const { return size_; }

 private:
  DecodedFile(int fd, std::uint64_t size, std::unique_ptr<StreamDecoder> decoder, std::vector<unsigned char> input);
  bool ReadMore();

  int fd_;
  std::uint64_t size_;
  std::unique_ptr<StreamDecoder> decoder_;
  std::vector<unsigned char> input_;
  StreamDecoder::Buffers buffers_;
  std::uint64_t read_;  // bytes of the file read so far
  bool inputEnded_ = false;
  std::string error_;
};

}  // namespace zorvek::archiver
