#include <gtest/gtest.h>
#include <sys/statvfs.h>

#include "installer/disk_space_mb.h"
#include "installer/install_decisions.h"
#include "installer/test_archives.h"

namespace zorvek {
namespace {

constexpr std::int64_t kMiB = 1048576;

TEST(InstallDecisions, OnlyALowerCaseRarEndingIsRefused) {
  for (const char* name : {"game.rar", "gamerar", "rar"}) EXPECT_TRUE(IsRefusedPackageName(name)) << name;
  for (const char* name : {"game.RAR", "game.7z", "ra", "", "game.rar.7z"}) {
    EXPECT_FALSE(IsRefusedPackageName(name)) << name;
  }
}

TEST(InstallDecisions, SpaceGateOnTheRoundedPackageSize) {
  struct Case {
    std::int64_t freeMb;
    std::int64_t packageBytes;
    bool enough;
  } cases[] = {
      {100, 100 * kMiB, true},                      // exactly equal
      {100, 100 * kMiB + 5242, true},               // 100.004999 rounds to 100.00
      {100, 100 * kMiB + 5243, false},              // 100.005000 rounds to 100.01
      {0, 0, true},                                 // unreadable size counts as 0
      {0, 1, true},                                 // 0.000001 MiB rounds to 0.00
  };
  for (const Case& c : cases) {
    EXPECT_EQ(HasEnoughSpace(c.freeMb, PackageSizeMb(c.packageBytes)), c.enough)
        << c.freeMb << " MiB free, " << c.packageBytes << " bytes";
  }
}

TEST(InstallDecisions, NotEnoughSpaceTextNamesNeededThenFree) {
  EXPECT_EQ(NotEnoughSpaceText(PackageSizeMb(1536 * kMiB), 1024),
            "错误提示：安装需要1.5GB当前选择位置剩余1GB\r\n剩余空间不足，请更换安装位置");
}

TEST(InstallDecisions, OnlyExactlyYesOffersDeletion) {
  EXPECT_TRUE(ShouldOfferPackageDeletion("是"));
  for (const char* value : {"否", "", "是 ", " 是"}) EXPECT_FALSE(ShouldOfferPackageDeletion(value)) << value;
}

TEST(InstallMeasures, DiskSpaceOfAFolderNotMadeYetIsItsParents) {
  test::TempFolder folder;
  DiskSpaceMb existing;
  DiskSpaceMb planned;
  ASSERT_TRUE(QueryDiskSpaceMb(folder.path().string(), existing));
  ASSERT_TRUE(QueryDiskSpaceMb(folder.path().string() + "/not/yet/", planned));
  EXPECT_GT(existing.totalMb, 0);
  EXPECT_LE(existing.freeMb, existing.totalMb);
  EXPECT_EQ(planned.totalMb, existing.totalMb);
  EXPECT_NEAR(static_cast<double>(planned.freeMb), static_cast<double>(existing.freeMb), 64);
}

// The free figure is what the user may write: on a disk with blocks kept
// for the administrator it stays clear of the total free count.
TEST(InstallMeasures, FreeSpaceIsWhatTheUserMayWrite) {
  test::TempFolder folder;
  struct statvfs info {};
  ASSERT_EQ(::statvfs(folder.path().c_str(), &info), 0);
  DiskSpaceMb space;
  ASSERT_TRUE(QueryDiskSpaceMb(folder.path().string(), space));
  const double available = static_cast<double>(info.f_bavail) * info.f_frsize / kMiB;
  const double free = static_cast<double>(info.f_bfree) * info.f_frsize / kMiB;
  EXPECT_NEAR(static_cast<double>(space.freeMb), available, 64);  // others write meanwhile
  if (free - available > 1024) {
    EXPECT_LT(static_cast<double>(space.freeMb), free - 512);
  }
}

TEST(InstallMeasures, FileSizeIsTheRoomOnDisk) {
  test::TempFolder folder;
  // A plain file counts its length, not its last block in full: near the
  // space gate's rounding a few KiB decide.
  test::WriteFile(folder.path() / "full.bin", std::string(kMiB + 5242, 'x'));
  std::filesystem::path sparse = folder.path() / "sparse.bin";
  test::WriteFile(sparse, "");
  std::filesystem::resize_file(sparse, 100 * kMiB);
  EXPECT_EQ(GetFileSize64((folder.path() / "full.bin").string()), kMiB + 5242);
  EXPECT_LT(GetFileSize64(sparse.string()), kMiB);
  EXPECT_EQ(GetFileSize64((folder.path() / "missing.bin").string()), 0);
}

}  // namespace
}  // namespace zorvek
