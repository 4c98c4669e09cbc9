// A download folder on a small disk of its own, which another program fills
// at once in the middle of the download: the window says that the disk is
// full with what is still needed and what is free, keeps its figures and the
// partial package, and the download goes on from where it was, by itself,
// once there is room again; also after the program was closed meanwhile.
#include <QTest>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <random>
#include <string>

#include "core/byte_size.h"
#include "engine/engine_requests.h"
#include "engine/partial_download.h"
#include "engine/task_status.h"
#include "state/program_state.h"
#include "support/range_file_server.h"
#include "ui/disk_full_pause.h"
#include "ui/download_window_fixture.h"
#include "ui/progress_timers.h"

namespace zorvek {
namespace {

namespace fs = std::filesystem;
using test::RangeFileServer;

constexpr std::size_t kPackageSize = 4 * 1048576;
constexpr char kDiskFullWords[] = "磁盘空间已满";

class DiskFullTest : public test::DownloadWindowTest {
 protected:
  void SetUp() override {
    test::DownloadWindowTest::SetUp();
    if (geteuid() != 0) GTEST_SKIP() << "a small disk of the test's own needs root";
    MountSmallDisk();
    if (!mounted_) GTEST_SKIP() << "no small disk could be mounted: " << std::strerror(errno);
    StartEngine();
  }
  void TearDown() override {
    test::KillProcessesRunning(env.AppData() + "datatemp/aria2c");
    UnmountSmallDisk();
    test::DownloadWindowTest::TearDown();
  }

  // The download folder becomes a fresh disk of 8 MiB of its own; it is
  // taken away again whatever the test did.
  void MountSmallDisk() {
    UnmountSmallDisk();
    mounted_ =
        ::mount("tmpfs", Downloads().c_str(), "tmpfs", MS_NOSUID | MS_NODEV | MS_NOEXEC, "size=8m,mode=0700") == 0;
  }
  void UnmountSmallDisk() {
    if (mounted_) ::umount2(Downloads().c_str(), MNT_DETACH);
    mounted_ = false;
  }

  // Starts the download of a fresh 4 MiB package, served at 256 KiB/s, and
  // waits for a quarter of it.
  void StartDownload(RangeFileServer& server, const Text& packageName) {
    server.SetRate(256 * 1024);
    ASSERT_TRUE(DownloadAQuarterOf4Mb(server.Url("/pkg.bin"), packageName));
  }

  // Another program takes every byte that is left, at once.
  void FillDisk() {
    int fd = ::open(Filler().c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    ASSERT_GE(fd, 0) << std::strerror(errno);
    const std::string block(65536, 'f');
    for (std::size_t size : {block.size(), std::size_t{4096}, std::size_t{1}}) {
      while (::write(fd, block.data(), size) > 0) {
      }
    }
    ::close(fd);
  }
  void MakeRoom() { fs::remove(Filler()); }
  // Room for what the package still needs and a little more, but less than
  // the whole package: a filler takes the rest.
  void LeaveRoomForTheRestOf(const std::string& package) {
    MakeRoom();
    struct stat info {};
    ASSERT_EQ(::stat(package.c_str(), &info), 0);
    const std::uint64_t needed = kPackageSize - std::min<std::uint64_t>(info.st_blocks * 512ull, kPackageSize);
    // Whole MiB, as the start measures free space, and more than needed.
    const std::uint64_t room = (needed / 1048576 + 1) * 1048576 + 65536;
    ASSERT_LT(room, kPackageSize) << "the package on disk holds too little: " << info.st_blocks * 512;
    struct statvfs disk {};
    ASSERT_EQ(::statvfs(Downloads().c_str(), &disk), 0);
    const std::uint64_t free = static_cast<std::uint64_t>(disk.f_bavail) * disk.f_frsize;
    ASSERT_GT(free, room);
    test::WriteFile(Filler(), std::string(free - room, 'f'));
  }
  std::string Filler() const { return Downloads() + "filler"; }

  static bool SaysDiskFull() {
    return controls().Visible("窗口EX2") && controls().Visible("编辑框EX2") &&
           controls().Text("编辑框EX2").find(kDiskFullWords) != std::string::npos;
  }

  // What the package still needs of the disk: its holes.
  static Text StillNeeded(const std::string& package) {
    struct stat info {};
    if (::stat(package.c_str(), &info) != 0) return "no package";
    const auto onDisk = std::min<std::uint64_t>(static_cast<std::uint64_t>(info.st_blocks) * 512, kPackageSize);
    return FormatByteSize(static_cast<double>(kPackageSize - onDisk));
  }

  // The whole percent of the package that its disk holds.
  static int PercentOnDisk(const std::string& package) {
    struct stat info {};
    if (::stat(package.c_str(), &info) != 0) return -1;
    return static_cast<int>(std::min<std::uint64_t>(info.st_blocks * 512ull, kPackageSize) * 100 / kPackageSize);
  }

  // Once there is room the download finishes by itself with the share's
  // bytes.
  static void ExpectFinishedWithTheSharesBytes(const std::string& package, const std::string& content) {
    ASSERT_TRUE(WaitFor([] { return controls().Visible("窗口EX2") && controls().Visible("信息框_内容") &&
                                    controls().Text("信息框_内容") == "已下载完成请您选择位置进行安装"; }, 60000))
        << controls().Text("标签EX6") << " | " << controls().Text("编辑框EX2");
    EXPECT_TRUE(test::ReadFile(package) == content);
    EXPECT_FALSE(fs::exists(package + ".aria2"));
  }

  // ... and went on from where it was: of the share's file, less than the
  // whole is sent after `sentBefore` (what the task that the full disk ended
  // had been sent).
  static void ExpectFinishedFromWhereItWas(const RangeFileServer& server, std::size_t sentBefore,
                                           const std::string& package, const std::string& content) {
    ExpectFinishedWithTheSharesBytes(package, content);
    EXPECT_LE(server.BytesSent() - sentBefore, kPackageSize - 256 * 1024);
  }

  static Text EngineTaskStatus() {
    TaskStatus task;
    task.gid = State().gid;
    QueryAria2TaskStatus(task);
    return task.statusText;
  }

  std::string RandomBytes(std::size_t size) {
    std::string bytes(size, '\0');
    for (char& c : bytes) c = static_cast<char>(generator_());
    return bytes;
  }

  bool mounted_ = false;
  std::mt19937 generator_{9};
};

TEST_F(DiskFullTest, TheWindowSaysTheDiskIsFullAndTheDownloadGoesOnOnceThereIsRoom) {
  const std::string content = RandomBytes(kPackageSize);
  RangeFileServer server("pkg.bin", content);
  StartDownload(server, "满盘包.bin");
  const std::string package = DownloadedFile("满盘包.bin");
  const int percent = controls().Position("进度条EX1");

  // The engine holds what arrives in memory and writes it piece by piece;
  // slowed down, it finishes no piece for a long while.
  server.SetRate(4 * 1024);
  FillDisk();
  ASSERT_TRUE(WaitFor(SaysDiskFull, 20000)) << controls().Text("标签EX6") << " | " << controls().Text("编辑框EX2");
  // Said before the engine's task fails: its save met the full disk.
  EXPECT_EQ(EngineTaskStatus(), "下载");
  server.SetRate(256 * 1024);
  ASSERT_TRUE(WaitFor([] { return EngineTaskStatus() == "error"; }, 30000));
  // The display keeps what had arrived; the watchdog's tick leaves the
  // paused download alone; nothing is deleted.
  for (int i = 0; i < 6; ++i) {
    if (i == 2) OnDownloadWatchdogTimer();
    QTest::qWait(500);
    EXPECT_NE(controls().Text("标签EX6").find("/4MB "), std::string::npos) << controls().Text("标签EX6");
    EXPECT_GE(controls().Position("进度条EX1"), percent);
    EXPECT_EQ(controls().Text("标签EX10"), std::to_string(controls().Position("进度条EX1")) + "%");
  }
  EXPECT_TRUE(SaysDiskFull());
  EXPECT_EQ(controls().Text("编辑框EX2"), "磁盘空间已满，下载已暂停\r\n提示：需要" + StillNeeded(package) +
                                             " 当前选择位置剩余0Byte\r\n腾出空间后下载将自动继续");
  EXPECT_EQ(controls().Page("选择夹EX1"), 3);
  EXPECT_EQ(controls().Period("时钟1"), 1000);
  EXPECT_TRUE(env.shellOpen.opened.empty());
  EXPECT_TRUE(fs::exists(package));

  server.SetRate(512 * 1024);
  const std::size_t sentBefore = server.BytesSent();
  const Text failedTask = State().gid;
  MakeRoom();
  // The new task gets bytes while the window still shows the pause's speed
  // 0: the watchdog takes it for no stalled resume.
  ASSERT_TRUE(WaitFor([&] { return State().gid != failedTask; }, 20000));
  QTest::qWait(300);
  OnDownloadWatchdogTimer();
  EXPECT_FALSE(controls().Visible("编辑框EX2") && controls().Visible("窗口EX2")) << controls().Text("编辑框EX2");
  ExpectFinishedFromWhereItWas(server, sentBefore, package, content);
}

// Room comes back before the engine's task fails: the engine still fails
// it, as what it could not write is lost, and meanwhile saves control files
// that record those lost bytes as written. The download goes on from the
// last control file that matched the package, and its bytes are the share's.
TEST_F(DiskFullTest, RoomBackBeforeTheEngineFailsItsTaskStillGivesTheSharesBytes) {
  const std::string content = RandomBytes(kPackageSize);
  RangeFileServer server("pkg.bin", content);
  StartDownload(server, "早腾包.bin");
  const std::string package = DownloadedFile("早腾包.bin");
  server.SetRate(4 * 1024);
  FillDisk();
  ASSERT_TRUE(WaitFor(SaysDiskFull, 20000)) << controls().Text("标签EX6") << " | " << controls().Text("编辑框EX2");
  MakeRoom();
  QTest::qWait(3000);  // the engine saves its control file every second
  server.SetRate(512 * 1024);
  ExpectFinishedWithTheSharesBytes(package, content);
}

// The program is closed while the disk is full (the engine's own control
// file is then lost to the full disk) and started again: with room made
// before the start, with room made only after it, or with room for what the
// package still needs but not for the whole of it. The watchdog's check of
// the space measured at the start counts only what is still to come: it
// deletes nothing, and a start on a disk still full is the same pause as in
// the middle of the download.
TEST_F(DiskFullTest, AProgramClosedWhileTheDiskIsFullGoesOnAtItsNextStart) {
  enum class Room { kBeforeStart, kAfterStart, kForTheRestBeforeStart };
  const std::pair<const char*, Room> cases[] = {{"room before the start", Room::kBeforeStart},
                                                {"room after the start", Room::kAfterStart},
                                                {"room for the rest only", Room::kForTheRestBeforeStart}};
  int n = 0;
  for (const auto& [caseName, room] : cases) {
    SCOPED_TRACE(caseName);
    MountSmallDisk();
    ASSERT_TRUE(mounted_) << std::strerror(errno);
    const std::string content = RandomBytes(kPackageSize);
    RangeFileServer server("pkg.bin", content);
    const Text name = "重启包-" + std::to_string(++n) + ".bin";
    StartDownload(server, name);
    const std::string package = DownloadedFile(name);
    FillDisk();
    ASSERT_TRUE(WaitFor(SaysDiskFull, 20000)) << controls().Text("编辑框EX2");

    // Closed: the timers stop, the popup goes and the engine forgets the task.
    controls().SetPeriod("时钟1", 0);
    controls().SetPeriod("时钟2", 0);
    controls().SetVisible("窗口EX2", false);
    RemoveAria2Task(State().gid);
    QTest::qWait(1500);
    ASSERT_TRUE(fs::exists(package));
    const std::size_t sentBefore = server.BytesSent();

    server.SetRate(room == Room::kAfterStart ? 512 * 1024 : 256 * 1024);
    if (room == Room::kBeforeStart) MakeRoom();
    if (room == Room::kForTheRestBeforeStart) LeaveRoomForTheRestOf(package);
    OpenLocationPage();
    Click(u"按钮EX2");
    // The watchdog's tick comes once the window shows the pause, or the
    // package's size: not 15 s later.
    controls().SetPeriod("时钟2", 0);
    if (room == Room::kAfterStart) {
      ASSERT_TRUE(WaitFor(SaysDiskFull, 20000)) << controls().Text("标签EX6") << " | " << controls().Text("编辑框EX2");
      // The engine lost its control file to the full disk and counts from
      // zero; the window shows what the package holds.
      QTest::qWait(1500);
      EXPECT_EQ(controls().Text("标签EX6").rfind("0Byte/", 0), std::string::npos) << controls().Text("标签EX6");
      EXPECT_EQ(controls().Position("进度条EX1"), PercentOnDisk(package));
      OnDownloadWatchdogTimer();
      EXPECT_TRUE(SaysDiskFull()) << controls().Text("编辑框EX2");
      EXPECT_TRUE(fs::exists(package));
      EXPECT_EQ(controls().Page("选择夹EX1"), 3);
      EXPECT_EQ(controls().Period("时钟1"), 1000);
      QTest::qWait(1500);
      EXPECT_TRUE(SaysDiskFull()) << controls().Text("编辑框EX2");
      MakeRoom();
    } else {
      ASSERT_TRUE(WaitFor([] { return controls().Text("标签EX6").find("/4MB ") != std::string::npos; }, 20000))
          << controls().Text("标签EX6");
      OnDownloadWatchdogTimer();
      EXPECT_EQ(controls().Page("选择夹EX1"), 3);
      EXPECT_FALSE(controls().Visible("窗口EX2")) << controls().Text("编辑框EX2");
      server.SetRate(512 * 1024);
    }
    ExpectFinishedFromWhereItWas(server, sentBefore, package, content);
  }
}

// A write failure whose report names no cause, as the engine's for a quota
// that is used up (which no machine here can make): a pause while the disk
// has no room for the rest of the package, a failure for good while it has.
TEST_F(DiskFullTest, AWriteFailureThatNamesNoCauseIsAPauseOnlyWithoutRoom) {
  State().downloadRetry = {};
  State().downloadRetry.request.dir = Downloads();
  State().downloadRetry.request.out = "pkg.bin";
  test::WriteFile(Downloads() + "pkg.bin", std::string(1048576, 'p'));
  TaskStatus failed;
  failed.statusText = "error";
  failed.errorCode = 17;
  failed.errorMessage = "Write disk cache flush failure index=3";
  failed.totalLength = std::to_string(kPackageSize);
  EXPECT_FALSE(WaitsForDiskRoom(failed));
  EXPECT_FALSE(controls().Visible("窗口EX2"));

  FillDisk();
  EXPECT_TRUE(WaitsForDiskRoom(failed));
  EXPECT_TRUE(SaysDiskFull());
  EXPECT_EQ(controls().Text("编辑框EX2"),
            "磁盘空间已满，下载已暂停\r\n提示：需要3MB 当前选择位置剩余0Byte\r\n腾出空间后下载将自动继续");
  EXPECT_TRUE(fs::exists(Downloads() + "pkg.bin"));
}

// The copy of the control file outside the download's disk, without a disk
// that fills: it is put back at a start that finds the engine's control file
// lost, and never for a package that was deleted and is downloaded anew.
using ControlFileCopyTest = test::DownloadWindowTest;

TEST_F(ControlFileCopyTest, AStartPutsTheCopyBackOnlyForThePartialPackageItWasMadeOf) {
  // As aria2 1.36 saved it for a 16 MiB download: piece 2 under way.
  const std::string control(
      "\x00\x01\x00\x00\x00\x00\x00\x00\x00\x00\x00\x10\x00\x00\x00\x00\x00\x00\x01\x00\x00\x00\x00\x00"
      "\x00\x00\x00\x00\x00\x00\x00\x00\x00\x02\x00\x00\x00\x00\x00\x01\x00\x00\x00\x02\x00\x10\x00\x00"
      "\x00\x00\x00\x08\x80\x00\x00\x00\x00\x00\x00\x00",
      60);
  AddUriRequest request;
  request.dir = Downloads();
  request.out = "pkg.bin";
  State().downloadRetry = {};
  State().downloadRetry.request = request;
  const std::string package = Downloads() + "pkg.bin";
  // Holds the block that the control file records, the first of piece 2.
  test::WriteSparseFile(package, 16 * 1048576, {{2 * 1048576, std::string(65536, 'p')}});
  test::WriteFile(package + ".aria2", control);
  TaskStatus running;
  running.statusText = "下载";
  KeepDownloadControlFile(running);

  // The engine's save on a full disk, then the program's next start.
  test::WriteFile(package + ".aria2", "");
  RestoreDownloadControlFile(request);
  EXPECT_EQ(test::ReadFile(package + ".aria2"), control);

  // The package is deleted; a new start downloads it anew and loses its
  // control file before anything was copied.
  fs::remove(package);
  fs::remove(package + ".aria2");
  RestoreDownloadControlFile(request);
  test::WriteFile(package, "new");
  test::WriteFile(package + ".aria2", "");
  RestoreDownloadControlFile(request);
  EXPECT_EQ(test::ReadFile(package + ".aria2"), "");
}

}  // namespace
}  // namespace zorvek
