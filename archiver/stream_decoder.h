// Decoding of the compressed streams that tars come in, each by its own
// library, which checks what the format carries as it decodes: gzip
// (zlib: every member's CRC-32 and length), xz (liblzma: each block's
// check and the index), zstd (libzstd: each frame's checksum when it has
// one) and bzip2 (libbz2: each block's and the stream's CRC). A stream may
// hold several members, streams or frames one after another; gzip and bzip2
// end quietly at bytes that start no other member, as libarchive does.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

namespace zorvek::archiver {

class StreamDecoder {
 public:
  enum class Status {
    kGoOn,    // input used up or output full: call again with more of either
    kEnded,   // the whole stream ended and passed its checks
    kFailed,  // damaged, truncated or not decodable: see error()
  };
  // What one call works on; both ends move forward as it goes.
  struct Buffers {
    const unsigned char* in = nullptr;
    std::size_t inLeft = 0;
    unsigned char* out = nullptr;
    std::size_t outLeft = 0;
  };

  // The decoder for a file that begins with `head` (its first bytes, at
  // least 10 where the file has them); nullptr when it is none of the four.
  static std::unique_ptr<StreamDecoder> For(std::string_view head);
  virtual ~StreamDecoder() = default;

  // Decodes from `buffers.in` into `buffers.out` until the input is used
  // up, the output is full or the stream ends. `lastInput`: no input
  // follows what `buffers` holds.
  virtual Status Decode(Buffers& buffers, bool lastInput) = 0;
  const std::string& error() const { return error_; }

 protected:
  Status Fail(std::string error) {
    error_ = std::move(error);
    return Status::kFailed;
  }

 private:
  std::string error_;
};

}  // namespace zorvek::archiver
