// The engine's control file: when it is whole, the copy kept of it on
// another disk, and the failures that a full disk causes.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "engine/control_file.h"
#include "engine/control_file_copy.h"
#include "engine/disk_full_failure.h"
#include "partial_download.h"
#include "support/temp_files.h"

namespace zorvek {
namespace {

namespace fs = std::filesystem;

// As aria2 1.36 saved it for a 16 MiB download in 1 MiB pieces: no piece
// finished, piece 2 under way with its first block.
const std::string kEngineControlFile(
    "\x00\x01\x00\x00\x00\x00\x00\x00\x00\x00\x00\x10\x00\x00\x00\x00\x00\x00\x01\x00\x00\x00\x00\x00"
    "\x00\x00\x00\x00\x00\x00\x00\x00\x00\x02\x00\x00\x00\x00\x00\x01\x00\x00\x00\x02\x00\x10\x00\x00"
    "\x00\x00\x00\x08\x80\x00\x00\x00\x00\x00\x00\x00",
    60);

TEST(ControlFile, OnlyAWholeFileIsWhole) {
  EXPECT_TRUE(IsWholeControlFile(kEngineControlFile));
  // Cut anywhere, as a save on a full disk leaves it, or with bytes after it.
  for (std::size_t size = 0; size < kEngineControlFile.size(); ++size) {
    EXPECT_FALSE(IsWholeControlFile(kEngineControlFile.substr(0, size))) << size;
  }
  EXPECT_FALSE(IsWholeControlFile(kEngineControlFile + '\0'));
  struct Case {
    const char* name;
    std::size_t at;
    char byte;
  };
  const Case broken[] = {
      {"version 2", 1, '\x02'},
      {"an info hash", 9, '\x14'},
      {"no piece length", 11, '\x00'},
      {"a bitfield too long", 33, '\x03'},
      {"a piece out of range", 43, '\x10'},
      {"a second piece under way missing", 39, '\x02'},
  };
  for (const Case& c : broken) {
    std::string bytes = kEngineControlFile;
    bytes[c.at] = c.byte;
    EXPECT_FALSE(IsWholeControlFile(bytes)) << c.name;
  }
}

TEST(ControlFile, RecordsTheFinishedPiecesAndTheWrittenBlocks) {
  EXPECT_EQ(ControlFileRecordedBytes(kEngineControlFile), 16384u);
  std::string bytes = kEngineControlFile;
  bytes[34] = '\x80';  // piece 0 finished
  bytes[35] = '\x01';  // and the last one, of the same length here
  bytes[52] = '\xc0';  // two blocks of piece 2
  EXPECT_EQ(ControlFileRecordedBytes(bytes), 2u * 1048576 + 2 * 16384);
  EXPECT_FALSE(ControlFileRecordedBytes(""));
}

constexpr std::uint64_t kMiB = 1048576;
constexpr std::uint64_t kBlock = 16384;

// The parts that a control file records, as its walk names them, and the
// file without those that a test refuses.
TEST(ControlFile, NamesTheRecordedPartsAndTakesOutThoseItIsToldTo) {
  EXPECT_EQ(test::MakeControlFile(kMiB, 16 * kMiB, std::string(2, '\0'),
                                  {{2, kMiB, std::string("\x80") + std::string(7, '\0')}}),
            kEngineControlFile);
  // 3.5 MiB: the last piece is half as long. Pieces 0 and 3 finished,
  // piece 1 under way with its first and last block.
  const std::string lastBlock = std::string(7, '\0') + "\x01";
  const std::string bytes =
      test::MakeControlFile(kMiB, 3 * kMiB + kMiB / 2, "\x90", {{1, kMiB, "\x80" + lastBlock.substr(1)}});
  std::vector<std::pair<std::uint64_t, std::uint64_t>> parts;
  EXPECT_EQ(ControlFileKeeping(bytes,
                               [&parts](std::uint64_t offset, std::uint64_t length) {
                                 parts.emplace_back(offset, length);
                                 return true;
                               }),
            bytes);
  const std::vector<std::pair<std::uint64_t, std::uint64_t>> recorded = {
      {0, kMiB}, {3 * kMiB, kMiB / 2}, {kMiB, kBlock}, {2 * kMiB - kBlock, kBlock}};
  EXPECT_EQ(parts, recorded);

  auto notPieceZeroNorTheLastBlock = [](std::uint64_t offset, std::uint64_t) {
    return offset != 0 && offset != 2 * kMiB - kBlock;
  };
  EXPECT_EQ(ControlFileKeeping(bytes, notPieceZeroNorTheLastBlock),
            test::MakeControlFile(kMiB, 3 * kMiB + kMiB / 2, "\x10", {{1, kMiB, "\x80" + std::string(7, '\0')}}));
  EXPECT_FALSE(ControlFileKeeping(bytes.substr(0, bytes.size() - 1), notPieceZeroNorTheLastBlock));
}

// A package written where its bytes arrive holds data only there: a
// control file matches it when every part that it records lies in that
// data, however much room the package takes in all.
TEST(ControlFileCopy, AControlFileMatchesThePackageByWhereItsDataLiesNotByHowMuch) {
  test::TempFolder folder;
  const Text package = folder.Path() + "pkg.bin";
  const Text control = package + ".aria2";
  const Text copy = folder.Path() + "copy";
  const std::string firstBlockOfPiece2 = std::string("\x80") + std::string(7, '\0');
  // Data in piece 5, and in piece 2 its first block and half the second.
  test::WriteSparseFile(package, 16 * kMiB,
                        {{5 * kMiB, std::string(kMiB, 'p')}, {2 * kMiB, std::string(kBlock + kBlock / 2, 'p')}});
  struct Case {
    const char* name;
    std::string control;
    bool matches;
  };
  const Case cases[] = {
      {"piece 0, as much as piece 5",
       test::MakeControlFile(kMiB, 16 * kMiB, std::string("\x80\0", 2), {{2, kMiB, firstBlockOfPiece2}}), false},
      {"piece 5", test::MakeControlFile(kMiB, 16 * kMiB, std::string("\x04\0", 2), {{2, kMiB, firstBlockOfPiece2}}),
       true},
      {"a block half in a hole",
       test::MakeControlFile(kMiB, 16 * kMiB, std::string(2, '\0'), {{2, kMiB, "\xC0" + std::string(7, '\0')}}), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::filesystem::remove(copy);
    test::WriteFile(control, c.control);
    EXPECT_EQ(ControlFileMatchesPackage(control, package), c.matches);
    EXPECT_EQ(KeepControlFileCopy(control, package, copy),
              c.matches ? ControlFileFound::kMatchingPackage : ControlFileFound::kNotMatchingPackage);
    EXPECT_EQ(HasControlFileCopy(control, copy), c.matches);
  }
}

// What the package does not hold (any longer) is fetched again: the copy
// goes back without it, and so does a control file without a copy.
TEST(ControlFileCopy, PutBackWithoutThePartsThatThePackageDoesNotHold) {
  test::TempFolder folder;
  const Text package = folder.Path() + "pkg.bin";
  const Text control = package + ".aria2";
  const Text copy = folder.Path() + "copy";
  auto data = [](std::uint64_t offset, std::uint64_t length) { return std::pair{offset, std::string(length, 'p')}; };
  const std::string twoBlocks = "\xC0" + std::string(7, '\0');
  const std::string recordsPieces0To2 = test::MakeControlFile(kMiB, 4 * kMiB, "\xE0", {{3, kMiB, twoBlocks}});
  test::WriteSparseFile(package, 4 * kMiB, {data(0, 3 * kMiB + 2 * kBlock)});
  test::WriteFile(control, recordsPieces0To2);
  ASSERT_EQ(KeepControlFileCopy(control, package, copy), ControlFileFound::kMatchingPackage);

  // The package now holds pieces 1 and 2 and the first block of piece 3.
  test::WriteSparseFile(package, 4 * kMiB, {data(kMiB, 2 * kMiB + kBlock)});
  const std::string held = test::MakeControlFile(kMiB, 4 * kMiB, "\x60", {{3, kMiB, "\x80" + std::string(7, '\0')}});
  test::WriteFile(control, "");
  ASSERT_TRUE(RestoreControlFileCopy(control, copy));
  EXPECT_EQ(test::ReadFile(control), held);

  const Text noCopy = folder.Path() + "none";
  test::WriteFile(control, recordsPieces0To2);
  ASSERT_TRUE(RestoreControlFileCopy(control, noCopy));
  EXPECT_EQ(test::ReadFile(control), held);
  EXPECT_TRUE(RestoreControlFileCopy(control, noCopy));
  EXPECT_EQ(test::ReadFile(control), held);
  EXPECT_FALSE(std::filesystem::exists(noCopy));
}

TEST(ControlFileCopy, KeepsTheLastFileThatMatchesThePackageAndPutsItBackForItsOwnFileOnly) {
  test::TempFolder folder;
  const Text package = folder.Path() + "pkg.bin";
  const Text control = package + ".aria2";
  const Text other = folder.Path() + "other.bin.aria2";
  const Text copy = folder.Path() + "copy";
  EXPECT_FALSE(RestoreControlFileCopy(control, copy));

  // Recording a block that the package, all holes, does not hold.
  test::WriteFile(control, kEngineControlFile);
  test::WriteFile(package, "");
  fs::resize_file(package, 16 * 1048576);
  EXPECT_FALSE(ControlFileMatchesPackage(control, package));
  EXPECT_EQ(KeepControlFileCopy(control, package, copy), ControlFileFound::kNotMatchingPackage);
  EXPECT_FALSE(HasControlFileCopy(control, copy));

  // Data where the block lies.
  test::WriteSparseFile(package, 16 * kMiB, {{2 * kMiB, std::string(65536, 'p')}});
  EXPECT_TRUE(ControlFileMatchesPackage(control, package));
  EXPECT_EQ(KeepControlFileCopy(control, package, copy), ControlFileFound::kMatchingPackage);
  EXPECT_TRUE(HasControlFileCopy(control, copy));
  EXPECT_FALSE(HasControlFileCopy(other, copy));

  // The engine's save on a full disk: the copy stays as it was.
  test::WriteFile(control, "");
  EXPECT_EQ(KeepControlFileCopy(control, package, copy), ControlFileFound::kEmpty);
  EXPECT_FALSE(ControlFileMatchesPackage(control, package));
  ASSERT_TRUE(RestoreControlFileCopy(control, copy));
  EXPECT_EQ(test::ReadFile(control), kEngineControlFile);

  // A link in the control file's place is neither copied nor written through.
  fs::remove(control);
  test::WriteFile(folder.Path() + "target", kEngineControlFile);
  fs::create_symlink(folder.Path() + "target", control);
  EXPECT_FALSE(ControlFileMatchesPackage(control, package));
  EXPECT_EQ(KeepControlFileCopy(control, package, copy), ControlFileFound::kNone);
  ASSERT_TRUE(RestoreControlFileCopy(control, copy));
  EXPECT_FALSE(fs::is_symlink(control));
  EXPECT_EQ(test::ReadFile(folder.Path() + "target"), kEngineControlFile);

  EXPECT_FALSE(RestoreControlFileCopy(other, copy));
  EXPECT_FALSE(fs::exists(other));
}

TEST(DiskFullFailure, TellsAFullDiskFromOtherFailures) {
  struct Case {
    long long code;
    const char* message;
    bool diskFull;
    bool failedToWrite;  // a write failure that the disk's room decides
  };
  const Case cases[] = {
      // As aria2 1.36 fails a task whose data it cannot write.
      {9, "Write disk cache flush failure index=2", true, false},
      {17, "Failed to write into the file /d/pkg.bin, cause: No space left on device", true, true},
      // A used-up quota: no machine here keeps quotas, so the engine's
      // words for one are taken from its write error with the system's text.
      {17, "Failed to write into the file /d/pkg.bin, cause: Disk quota exceeded", true, true},
      {17, "Write disk cache flush failure index=3", false, true},
      {1, "Download aborted.", false, false},
      {15, "Download aborted.", false, false},
      {1, "No URI available.", false, false},
      {6, "Network problem", false, false},
  };
  for (const Case& c : cases) {
    TaskStatus failed;
    failed.statusText = "error";
    failed.errorCode = c.code;
    failed.errorMessage = c.message;
    EXPECT_EQ(FailedForFullDisk(failed), c.diskFull) << c.code << " " << c.message;
    EXPECT_EQ(FailedToWrite(failed), c.failedToWrite) << c.code << " " << c.message;
  }
}

}  // namespace
}  // namespace zorvek
