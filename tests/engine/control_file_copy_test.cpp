// The engine's control file: when it is whole, the copy kept of it on
// another disk, and the failures that a full disk causes.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "engine/control_file.h"
#include "engine/control_file_copy.h"
#include "engine/disk_full_failure.h"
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

  test::WriteFile(package, std::string(65536, 'p'));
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
