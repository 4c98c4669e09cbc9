// A compressed archive (tar.gz, tar.xz, tar.zst, tar.bz2) decoded once, on
// a thread of its own, while the extraction reads the decoded bytes: the
// extraction's reader gets plain bytes and decodes nothing. The decoder
// checks the stream as it goes and reads it to its real end, past the
// point where the reader stops; so this is also the stream's check, whose
// verdict comes exactly when the stream ends.
//
// The decoder runs a few blocks ahead of the reader and then waits for it.
// A verdict wanted while the reader still reads (a file waiting for it
// before a later entry may land) cannot come from here without keeping
// the rest of the stream in memory: the whole file is then checked once
// more on a thread of its own, and the first verdict counts.
#pragma once

#include <sys/types.h>

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "archiver/decoded_file.h"
#include "archiver/stream_check.h"

namespace zorvek::archiver {

class DecodedStream : public StreamCheck {
 public:
  // Starts decoding the archive at `path` (native) when it is a stream that
  // StreamDecoder decodes; nullptr when it is not (or cannot be read).
  static std::unique_ptr<DecodedStream> Start(const std::string& path);
  ~DecodedStream() override;  // stops the decoding
  DecodedStream(const DecodedStream&) = delete;
  DecodedStream& operator=(const DecodedStream&) = delete;

  State Wait() override;

  // The reader's side. The next block of decoded bytes, valid until the
  // next call: its size, 0 after the last, -1 when the stream failed
  // (readError() says why).
  ssize_t Read(const void** block);
  std::string readError() const;
  // No more is read: the rest of the stream is decoded for its check alone.
  void StopReading();
  // Bytes of the archive that the blocks read so far came from, and its size.
  std::uint64_t consumed() const { return consumed_; }
  std::uint64_t size() const { return size_; }

 private:
  struct Block {
    std::vector<unsigned char> bytes;
    std::size_t size = 0;
    std::uint64_t consumed = 0;  // of the archive, up to its end
  };

  DecodedStream(std::string path, std::unique_ptr<DecodedFile> file);
  void Run();
  // A block to fill: waits while the reader holds every one; nullptr once
  // the decoding is to stop.
  std::unique_ptr<Block> TakeEmpty();
  // Gives a filled block to the reader, or drops its bytes once it is gone.
  void Give(std::unique_ptr<Block> block);

  std::string path_;
  std::unique_ptr<DecodedFile> file_;
  std::uint64_t size_;
  mutable std::mutex mutex_;
  std::condition_variable changed_;
  std::deque<std::unique_ptr<Block>> ready_;  // decoded, for the reader
  std::vector<std::unique_ptr<Block>> empty_;
  std::size_t blocks_ = 0;                    // made so far
  std::unique_ptr<Block> reading_;            // the reader's block
  std::uint64_t consumed_ = 0;
  bool readerGone_ = false;
  bool decodedAll_ = false;
  bool stopping_ = false;
  std::string decodeError_;
  std::unique_ptr<WholeFileCheck> wholeCheck_;  // made for a verdict wanted early
  std::thread thread_;
};

}  // namespace zorvek::archiver
