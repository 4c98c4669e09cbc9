#include "archiver/stream_decoder.h"

#include <bzlib.h>
#include <lzma.h>
#include <zlib.h>
#include <zstd.h>

#include <climits>
#include <cstring>
#include <initializer_list>
#include <utility>

namespace zorvek::archiver {

namespace {

constexpr char kTruncated[] = "Unexpected end of data";

// How far one call got: what it took and gave.
struct Moved {
  std::size_t taken = 0;
  std::size_t given = 0;
};

void Advance(StreamDecoder::Buffers& buffers, Moved moved) {
  buffers.in += moved.taken;
  buffers.inLeft -= moved.taken;
  buffers.out += moved.given;
  buffers.outLeft -= moved.given;
}

// The text for a library's result `code` from `known`, else `otherwise`.
const char* MessageOf(int code, std::initializer_list<std::pair<int, const char*>> known, const char* otherwise) {
  for (const auto& [value, text] : known) {
    if (value == code) return text;
  }
  return otherwise;
}

// The libraries count in unsigned int; the buffers handed here are far
// smaller, and a larger one is simply taken in parts.
unsigned int Part(std::size_t size) { return size > UINT_MAX ? UINT_MAX : static_cast<unsigned int>(size); }

class GzipDecoder : public StreamDecoder {
 public:
  // 16: a gzip header and trailer around the deflated data.
  GzipDecoder() : started_(inflateInit2(&stream_, 16 + MAX_WBITS) == Z_OK) {}
  ~GzipDecoder() override {
    if (started_) inflateEnd(&stream_);
  }

  Status Decode(Buffers& buffers, bool lastInput) override {
    if (!started_) return Fail("zlib cannot start");
    while (true) {
      if (!inMember_) {
        // Another member follows only where its magic bytes stand.
        if (buffers.inLeft == 0) return lastInput ? Status::kEnded : Status::kGoOn;
        if (buffers.in[0] != 0x1f) return Status::kEnded;
        if (buffers.inLeft < 2) return lastInput ? Status::kEnded : Status::kGoOn;
        if (buffers.in[1] != 0x8b) return Status::kEnded;
        inMember_ = true;
      }
      stream_.next_in = const_cast<Bytef*>(buffers.in);
      stream_.avail_in = Part(buffers.inLeft);
      stream_.next_out = buffers.out;
      stream_.avail_out = Part(buffers.outLeft);
      int result = inflate(&stream_, Z_NO_FLUSH);
      Advance(buffers, {Part(buffers.inLeft) - stream_.avail_in, Part(buffers.outLeft) - stream_.avail_out});
      if (result == Z_STREAM_END) {
        inMember_ = false;
        inflateReset(&stream_);
        continue;
      }
      if (result != Z_OK && result != Z_BUF_ERROR) return Fail(stream_.msg != nullptr ? stream_.msg : "damaged data");
      if (buffers.outLeft == 0) return Status::kGoOn;
      if (buffers.inLeft == 0 && !lastInput) return Status::kGoOn;
      // No input follows and output had room: nothing more can come.
      if (result == Z_BUF_ERROR) return Fail(kTruncated);
    }
  }

 private:
  z_stream stream_{};
  bool started_;
  bool inMember_ = false;
};

const char* LzmaError(lzma_ret result) {
  return MessageOf(result, {{LZMA_DATA_ERROR, "Compressed data is corrupt"},
                            {LZMA_FORMAT_ERROR, "File format not recognized"},
                            {LZMA_OPTIONS_ERROR, "Unsupported options"},
                            {LZMA_MEM_ERROR, "Cannot allocate memory"},
                            {LZMA_MEMLIMIT_ERROR, "Cannot allocate memory"},
                            {LZMA_BUF_ERROR, kTruncated}},
                   "lzma library error");
}

class XzDecoder : public StreamDecoder {
 public:
  // Streams one after another (and the padding between them) are one
  // stream, as xz and libarchive read them.
  XzDecoder() : started_(lzma_stream_decoder(&stream_, UINT64_MAX, LZMA_CONCATENATED) == LZMA_OK) {}
  ~XzDecoder() override { lzma_end(&stream_); }

  Status Decode(Buffers& buffers, bool lastInput) override {
    if (!started_) return Fail("lzma library cannot start");
    while (true) {
      stream_.next_in = buffers.in;
      stream_.avail_in = buffers.inLeft;
      stream_.next_out = buffers.out;
      stream_.avail_out = buffers.outLeft;
      lzma_ret result = lzma_code(&stream_, lastInput ? LZMA_FINISH : LZMA_RUN);
      Advance(buffers, {buffers.inLeft - stream_.avail_in, buffers.outLeft - stream_.avail_out});
      if (result == LZMA_STREAM_END) return Status::kEnded;
      if (result != LZMA_OK && result != LZMA_BUF_ERROR) return Fail(LzmaError(result));
      if (buffers.outLeft == 0) return Status::kGoOn;
      if (buffers.inLeft == 0 && !lastInput) return Status::kGoOn;
      // Twice no progress with room for output and no input to come.
      if (result == LZMA_BUF_ERROR) return Fail(kTruncated);
    }
  }

 private:
  lzma_stream stream_ = LZMA_STREAM_INIT;
  bool started_;
};

class ZstdDecoder : public StreamDecoder {
 public:
  ZstdDecoder() : context_(ZSTD_createDCtx()) {
    // Frames made with a long window (--long) decode, as libarchive allows.
    if (context_ != nullptr) ZSTD_DCtx_setParameter(context_, ZSTD_d_windowLogMax, 31);
  }
  ~ZstdDecoder() override { ZSTD_freeDCtx(context_); }

  Status Decode(Buffers& buffers, bool lastInput) override {
    if (context_ == nullptr) return Fail("zstd library cannot start");
    while (true) {
      if (buffers.inLeft == 0 && frameEnded_) return lastInput ? Status::kEnded : Status::kGoOn;
      ZSTD_inBuffer in{buffers.in, buffers.inLeft, 0};
      ZSTD_outBuffer out{buffers.out, buffers.outLeft, 0};
      std::size_t result = ZSTD_decompressStream(context_, &out, &in);
      Advance(buffers, {in.pos, out.pos});
      if (ZSTD_isError(result)) return Fail(ZSTD_getErrorName(result));
      // 0: a frame is decoded, its checksum checked and its output given.
      frameEnded_ = result == 0;
      if (buffers.outLeft == 0) return Status::kGoOn;
      if (buffers.inLeft == 0 && !frameEnded_) return lastInput ? Fail(kTruncated) : Status::kGoOn;
    }
  }

 private:
  ZSTD_DCtx* context_;
  bool frameEnded_ = false;
};

const char* Bzip2Error(int result) {
  return MessageOf(result, {{BZ_DATA_ERROR, "Damaged bzip2 data"},
                            {BZ_DATA_ERROR_MAGIC, "Not a bzip2 stream"},
                            {BZ_MEM_ERROR, "Cannot allocate memory"}},
                   "bzip2 library error");
}

// A bzip2 stream's header: "BZh", the block size (1 to 9) and the magic of
// a first block or of the stream's end; a tar whose first name begins
// with "BZh9" is no bzip2 stream.
constexpr std::size_t kBzip2Header = 10;
bool StartsBzip2(const unsigned char* bytes) {
  return std::memcmp(bytes, "BZh", 3) == 0 && bytes[3] >= '1' && bytes[3] <= '9' &&
         (std::memcmp(bytes + 4, "\x31\x41\x59\x26\x53\x59", 6) == 0 ||
          std::memcmp(bytes + 4, "\x17\x72\x45\x38\x50\x90", 6) == 0);
}

class Bzip2Decoder : public StreamDecoder {
 public:
  ~Bzip2Decoder() override {
    if (inStream_) BZ2_bzDecompressEnd(&stream_);
  }

  Status Decode(Buffers& buffers, bool lastInput) override {
    while (true) {
      if (!inStream_) {
        // Another stream follows only where its header stands.
        if (buffers.inLeft < kBzip2Header) return lastInput ? Status::kEnded : Status::kGoOn;
        if (!StartsBzip2(buffers.in)) return Status::kEnded;
        if (BZ2_bzDecompressInit(&stream_, 0, 0) != BZ_OK) return Fail("bzip2 library cannot start");
        inStream_ = true;
      }
      stream_.next_in = const_cast<char*>(reinterpret_cast<const char*>(buffers.in));
      stream_.avail_in = Part(buffers.inLeft);
      stream_.next_out = reinterpret_cast<char*>(buffers.out);
      stream_.avail_out = Part(buffers.outLeft);
      int result = BZ2_bzDecompress(&stream_);
      Moved moved{Part(buffers.inLeft) - stream_.avail_in, Part(buffers.outLeft) - stream_.avail_out};
      Advance(buffers, moved);
      if (result == BZ_STREAM_END) {
        BZ2_bzDecompressEnd(&stream_);
        inStream_ = false;
        continue;
      }
      if (result != BZ_OK) return Fail(Bzip2Error(result));
      if (buffers.outLeft == 0) return Status::kGoOn;
      if (buffers.inLeft == 0 && !lastInput) return Status::kGoOn;
      // Input left, room for output and nothing moved: nothing more can.
      if (moved.taken == 0 && moved.given == 0) return Fail(kTruncated);
    }
  }

 private:
  bz_stream stream_{};
  bool inStream_ = false;
};

bool StartsWith(std::string_view head, std::string_view magic) { return head.substr(0, magic.size()) == magic; }

}  // namespace

std::unique_ptr<StreamDecoder> StreamDecoder::For(std::string_view head) {
  using namespace std::string_view_literals;
  // gzip's magic and its one method, deflate.
  if (StartsWith(head, "\x1f\x8b\x08"sv)) return std::make_unique<GzipDecoder>();
  if (StartsWith(head, "\xfd" "7zXZ\0"sv)) return std::make_unique<XzDecoder>();
  if (StartsWith(head, "\x28\xb5\x2f\xfd"sv)) return std::make_unique<ZstdDecoder>();
  if (head.size() >= kBzip2Header && StartsBzip2(reinterpret_cast<const unsigned char*>(head.data()))) {
    return std::make_unique<Bzip2Decoder>();
  }
  return nullptr;
}

}  // namespace zorvek::archiver
