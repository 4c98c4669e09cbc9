// Whole-file writes in a folder where a link may stand under the name of the
// file or of its temporary: nothing is ever written through one.
#include "platform/whole_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <iterator>
#include <string>
#include <vector>

#include "support/temp_files.h"

namespace zorvek::platform {
namespace {

namespace fs = std::filesystem;

std::vector<std::uint8_t> Bytes(const std::string& text) { return {text.begin(), text.end()}; }

// A link under the file's own name, under its temporary's name, and a
// dangling one there: the user's file keeps its bytes, no target is made,
// and the file holds what was written.
TEST(WholeFileWrite, NeverWritesThroughALink) {
  for (std::string linkName : {"settings.ini", "settings.ini.tmp"}) {
    for (bool dangling : {false, true}) {
      SCOPED_TRACE(linkName + (dangling ? " dangling" : ""));
      test::TempFolder folder, user;
      const fs::path target = user.path() / "notes.txt";
      if (!dangling) test::WriteFile(target, "HELLO");
      fs::create_symlink(target, folder.path() / linkName);

      EXPECT_TRUE(WriteWholeFile(folder.Path() + "settings.ini", Bytes("[配置]")));

      if (dangling) {
        EXPECT_FALSE(fs::exists(fs::symlink_status(target)));
      } else {
        EXPECT_EQ(test::ReadFile(target), "HELLO");
      }
      EXPECT_FALSE(fs::is_symlink(folder.path() / "settings.ini"));
      EXPECT_EQ(test::ReadFile(folder.path() / "settings.ini"), "[配置]");
    }
  }
}

// Pieces appended reach the file only by Commit: one given up leaves the
// earlier file as it was and no temporary beside it.
TEST(WholeFileWrite, StagedFileAppearsOnlyWhenCommitted) {
  test::TempFolder folder;
  const std::string path = folder.Path() + "Bgm.mp3";
  test::WriteFile(path, "OLD");
  {
    StagedFile file(path);
    EXPECT_TRUE(file.Append(Bytes("NEW-")));
    EXPECT_EQ(test::ReadFile(path), "OLD");
  }
  EXPECT_EQ(test::ReadFile(path), "OLD");
  EXPECT_EQ(std::distance(fs::directory_iterator(folder.path()), fs::directory_iterator()), 1);

  StagedFile file(path);
  EXPECT_TRUE(file.Append(Bytes("NEW-")));
  EXPECT_TRUE(file.Append(Bytes("SONG")));
  EXPECT_TRUE(file.Commit());
  EXPECT_EQ(test::ReadFile(path), "NEW-SONG");
  EXPECT_EQ(std::distance(fs::directory_iterator(folder.path()), fs::directory_iterator()), 1);
}

}  // namespace
}  // namespace zorvek::platform
