// Compressed tars, whose check covers the whole stream rather than each
// entry: a damaged byte anywhere must fail the extraction, and no file that
// stood there before may be replaced by data whose check has not passed.
#include <gtest/gtest.h>

#include <random>

#include "archiver/archive_extractor.h"
#include "installer/test_archives.h"
#include "support/run_tool.h"

namespace zorvek::archiver {
namespace {

namespace fs = std::filesystem;
using test::ReadFile;

struct GoOn : ExtractionObserver {
  bool OnEntryBegin(const ExtractProgress&) override { return true; }
  bool OnBlockWritten(const ExtractProgress&) override { return ++blocks != stopAtBlock; }
  int blocks = 0;
  int stopAtBlock = 0;  // the block whose report answers "stop"; 0: none
};

// Bytes that no compressor shrinks: a flipped byte in their compressed form
// changes the data without upsetting the decoder, so only the stream's check
// can tell.
std::string RandomBytes(std::size_t size, unsigned seed) {
  std::mt19937 generator(seed);
  std::string bytes(size, '\0');
  for (char& byte : bytes) byte = static_cast<char>(generator());
  return bytes;
}

// Compresses `from` into `to` with `kind` ("gzip", "gzip-members" for two
// gzip members one after the other, "xz", "bzip2", "zstd").
const char kCompressScript[] = R"(
import bz2, gzip, lzma, subprocess, sys
data = open(sys.argv[1], 'rb').read()
kind, out = sys.argv[2], sys.argv[3]
if kind == 'gzip': packed = gzip.compress(data)
elif kind == 'gzip-members': packed = gzip.compress(data[:100000]) + gzip.compress(data[100000:])
elif kind == 'xz': packed = lzma.compress(data, format=lzma.FORMAT_XZ, check=lzma.CHECK_CRC64)
elif kind == 'bzip2': packed = bz2.compress(data)
else: packed = subprocess.run(['zstd', '-q', '-c', '--check', sys.argv[1]], check=True, capture_output=True).stdout
open(out, 'wb').write(packed)
)";

std::vector<std::string> TemporariesUnder(const fs::path& folder) {
  std::vector<std::string> found;
  for (const auto& item : fs::recursive_directory_iterator(folder)) {
    if (item.path().filename().string().rfind(".extracting-", 0) == 0) found.push_back(item.path().string());
  }
  return found;
}

class CompressedStream : public ::testing::Test {
 protected:
  void SetUp() override {
    files_ = {{"a.bin", RandomBytes(200000, 1)}, {"sub/b.bin", RandomBytes(300000, 2)}, {"c.txt", "small"}};
    // A link over a file replaces it as a file does; the last one lands
    // only after the files waiting to replace others.
    std::vector<test::TarMember> members = {{'2', "first-link", "c.txt"}};
    for (const auto& [name, data] : files_) members.push_back({'0', name, "", data});
    members.push_back({'2', "link", "c.txt"});
    fs::path tar = test::MakeTypedTar(work_.path() / "t.tar", members);
    // Zeros past the tar's end marker, as a tape's record size leaves them:
    // the tar reader is done long before the stream ends.
    test::WriteFile(tar, ReadFile(tar) + std::string(1 << 16, '\0'));
  }

  fs::path Compress(const std::string& kind) {
    fs::path packed = work_.path() / ("t.tar." + kind);
    int status = test::RunTool({"python3", "-c", kCompressScript, (work_.path() / "t.tar").string(), kind,
                                packed.string()},
                               work_.path());
    if (status != 0) throw std::runtime_error("compressing with " + kind + " failed");
    return packed;
  }

  static fs::path FlippedCopy(const fs::path& archive, long offset, const fs::path& copy) {
    std::string bytes = ReadFile(archive);
    bytes[offset >= 0 ? offset : bytes.size() + offset] ^= 0x01;
    test::WriteFile(copy, bytes);
    return copy;
  }

  std::pair<ExtractOutcome, std::string> Extract(const fs::path& archive, int stopAtBlock = 0) {
    ExtractCommand command;
    command.archive = archive.string();
    command.outputFolder = Out().string();
    GoOn observer;
    observer.stopAtBlock = stopAtBlock;
    OutputText output;
    ExtractOutcome outcome = ExtractArchive(command, observer, output);
    return {outcome, output.Render(1 << 16)};
  }

  fs::path Out() const { return work_.path() / "out"; }

  test::TempFolder work_;
  std::vector<std::pair<std::string, std::string>> files_;
};

TEST_F(CompressedStream, AFlippedByteFailsTheRunAndReplacesNothing) {
  const struct {
    const char* place;
    long offset;  // from the start, or from the end when negative
  } flips[] = {{"in a file's data", 0}, {"in the trailer", -3}};
  for (const char* kind : {"gzip", "gzip-members", "xz", "bzip2", "zstd"}) {
    fs::path packed = Compress(kind);
    fs::remove_all(Out());
    auto [cleanOutcome, cleanText] = Extract(packed);
    EXPECT_EQ(cleanOutcome, ExtractOutcome::kOk) << kind << "\n" << cleanText;
    for (const auto& flip : flips) {
      // A quarter in lies within a.bin, the first file.
      long offset = flip.offset != 0 ? flip.offset : static_cast<long>(fs::file_size(packed) / 4);
      fs::path damaged = FlippedCopy(packed, offset, work_.path() / "damaged");
      for (bool overExisting : {false, true}) {
        SCOPED_TRACE(std::string(kind) + ", " + flip.place + (overExisting ? ", over a tree" : ", fresh"));
        fs::remove_all(Out());
        if (overExisting) {
          for (const auto& [name, data] : files_) test::WriteFile(Out() / name, "old " + name);
          for (const char* link : {"first-link", "link"}) test::WriteFile(Out() / link, "old file");
        }
        auto [outcome, text] = Extract(damaged);
        EXPECT_NE(outcome, ExtractOutcome::kOk) << text;
        EXPECT_NE(text.find("ERROR: "), std::string::npos) << text;
        EXPECT_EQ(text.find("Everything is Ok"), std::string::npos) << text;
        if (overExisting) {
          for (const auto& [name, data] : files_) EXPECT_TRUE(ReadFile(Out() / name) == "old " + name) << name << " was replaced";
          for (const char* link : {"first-link", "link"}) {
            EXPECT_FALSE(fs::is_symlink(Out() / link)) << link << " was replaced";
          }
        }
        EXPECT_EQ(TemporariesUnder(Out()), std::vector<std::string>{});
      }
    }
  }
}

// A cancel leaves each old file as it was or whole and new, never a
// temporary, whether or not the stream's check has passed by then.
TEST_F(CompressedStream, ACancelOverATreeLeavesOldOrWholeFiles) {
  fs::path packed = Compress("xz");
  for (int stopAt : {1, 3, 6}) {
    SCOPED_TRACE(stopAt);
    fs::remove_all(Out());
    for (const auto& [name, data] : files_) test::WriteFile(Out() / name, "old " + name);
    auto [outcome, text] = Extract(packed, stopAt);
    EXPECT_EQ(outcome, ExtractOutcome::kAborted) << text;
    for (const auto& [name, data] : files_) {
      std::string now = ReadFile(Out() / name);
      EXPECT_TRUE(now == "old " + name || now == data) << name << " is neither the old file nor the whole new one";
    }
    EXPECT_EQ(TemporariesUnder(Out()), std::vector<std::string>{});
  }
}

}  // namespace
}  // namespace zorvek::archiver
