/*
 * Tests directory creation and process start against the real file system. Each test works in a
 * fresh folder under /tmp, which TearDown removes. The process tests write small shell scripts
 * that record their working folder and arguments into files. They wait for the child to end before
 * reading those files. The directory calls return 1 or 0, and StartProcess returns a process id or
 * 0.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "core/directory_tree.h"
#include "core/process_start.h"
#include "support/child_wait.h"
#include "support/utf8.h"

namespace zorvek {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

class TempFolder : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/zorvek_system_XXXXXX";
    // mkdtemp fills in the XXXXXX in place and returns that same buffer, which root_ copies before
    // the local array ends.
    root_ = mkdtemp(pattern);
  }
  void TearDown() override { fs::remove_all(root_); }
  std::string root_;  // ASCII, so GBK and UTF-8 alike
};

using DirectoryTree = TempFolder;

TEST_F(DirectoryTree, CreatesEveryLevel) {
  std::string path = root_ + "/a/b/c";
  EXPECT_EQ(DirectoryExists(path), 0);
  EXPECT_EQ(CreateDirectoryTree(path), 1);
  EXPECT_TRUE(fs::is_directory(root_ + "/a/b/c"));
  EXPECT_EQ(DirectoryExists(path), 1);
  EXPECT_EQ(CreateDirectoryTree(path), 1);  // already there
  // A trailing slash is accepted and creates the same levels.
  EXPECT_EQ(CreateDirectoryTree(root_ + "/d/e/"), 1);
  EXPECT_TRUE(fs::is_directory(root_ + "/d/e"));
}

TEST_F(DirectoryTree, GbkNamesBecomeUtf8OnDisk) {
  EXPECT_EQ(CreateDirectoryTree(root_ + "/下载/数据"), 1);
  // The names on disk are the UTF-8 form, which test::Utf8 builds for the check.
  EXPECT_TRUE(fs::is_directory(root_ + test::Utf8(u8"/下载/数据")));
}

TEST_F(DirectoryTree, FailuresAndShortPaths) {
  std::ofstream(root_ + "/file") << "x";
  EXPECT_EQ(DirectoryExists(root_ + "/file"), 0);
  // A regular file in the path stops creation of anything below it.
  EXPECT_EQ(CreateDirectoryTree(root_ + "/file/sub"), 0);
  EXPECT_EQ(DirectoryExists(""), 0);
  EXPECT_EQ(CreateDirectoryTree("/"), 1);  // too short to create; the test still counts
  // A relative two-character path is refused, and the check below confirms that nothing was
  // created in the current folder.
  EXPECT_EQ(CreateDirectoryTree("zq"), 0);
  EXPECT_FALSE(fs::exists("zq"));
}

using StartProcessTest = TempFolder;

TEST_F(StartProcessTest, StartsInTheProgramsFolder) {
  fs::create_directories(root_ + "/app dir");
  std::string program = root_ + "/app dir/run.sh";
  // Each argument is written followed by |, so argument boundaries stay visible in args.txt.
  std::ofstream(program) << "#!/bin/sh\npwd > where.txt\nprintf '%s|' \"$@\" > args.txt\n";
  fs::permissions(program, fs::perms::owner_all);

  std::string folder;
  ProcessInformation info;
  // The command line starts with the program's name, which is not passed on. The quoted a b stays
  // one argument, and \" becomes a literal quote, giving a b|c"d| in args.txt. The empty folder is
  // filled with the program's folder.
  std::uint32_t pid = StartProcess(program, std::string("run.sh \"a b\" c\\\"d"), folder, &info, true);
  ASSERT_NE(pid, 0u);
  EXPECT_EQ(folder, root_ + "/app dir/");
  EXPECT_EQ(info.processId, pid);
  ASSERT_TRUE(test::WaitForEnd(static_cast<pid_t>(pid), 10s));

  std::stringstream where, args;
  where << std::ifstream(root_ + "/app dir/where.txt").rdbuf();
  args << std::ifstream(root_ + "/app dir/args.txt").rdbuf();
  EXPECT_EQ(where.str(), root_ + "/app dir\n");
  EXPECT_EQ(args.str(), "a b|c\"d|");
}

TEST_F(StartProcessTest, RelativePathCountsFromTheCurrentFolder) {
  // The child changes into the program's folder before it starts; the path
  // must still mean what it meant in ours.
  fs::create_directories(root_ + "/sub");
  std::ofstream(root_ + "/sub/run.sh") << "#!/bin/sh\npwd > where.txt\n";
  fs::permissions(root_ + "/sub/run.sh", fs::perms::owner_all);
  fs::path previous = fs::current_path();
  fs::current_path(root_);
  std::string folder;
  // The folder comes back relative, as given, yet the child still resolves the path against the
  // parent's current folder.
  std::uint32_t pid = StartProcess("sub/run.sh", std::nullopt, folder, nullptr, true);
  // Restored before any assertion so that a failing test does not leave the process in the
  // temporary folder.
  fs::current_path(previous);
  ASSERT_NE(pid, 0u);
  EXPECT_EQ(folder, "sub/");
  ASSERT_TRUE(test::WaitForEnd(static_cast<pid_t>(pid), 10s));
  std::stringstream where;
  where << std::ifstream(root_ + "/sub/where.txt").rdbuf();
  EXPECT_EQ(where.str(), root_ + "/sub\n");
}

TEST_F(StartProcessTest, GivenFolderAndFailures) {
  std::string folder = root_;
  // A folder that is given is used as it is and left unchanged.
  std::uint32_t pid = StartProcess("/bin/true", std::nullopt, folder, nullptr, false);
  EXPECT_NE(pid, 0u);
  EXPECT_EQ(folder, root_);

  std::string none;
  EXPECT_EQ(StartProcess(root_ + "/missing", std::nullopt, none), 0u);
  std::string missingFolder = root_ + "/nowhere";
  // A missing working folder fails the start even though the program exists.
  EXPECT_EQ(StartProcess("/bin/true", std::nullopt, missingFolder), 0u);
}

TEST(SplitCommandLine, Words) {
  // Runs of spaces separate words, quotes group words, and "" gives an empty word; \" is a literal
  // quote.
  EXPECT_EQ(SplitCommandLine(" a  \"b c\" \"\" d\\\"e "), (std::vector<Text>{"a", "b c", "", "d\"e"}));
  EXPECT_TRUE(SplitCommandLine("   ").empty());
}

}  // namespace
}  // namespace zorvek
