// The download folder offered before one is saved: beside the program when
// the user can write there, else the user's download folder.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>

#include "platform/download_folder.h"
#include "platform/native_text.h"
#include "support/scoped_environment.h"
#include "support/temp_files.h"
#include "support/utf8.h"

namespace zorvek::platform {
namespace {

// Nobody, root included, can make a file in /proc: it stands for a program
// folder under /usr or /opt.
constexpr char kUnwritable[] = "/proc/";

class DownloadFolderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    env.Set("HOME", home.path().string());
    env.Set("XDG_CONFIG_HOME", std::nullopt);
    env.Set("XDG_DOWNLOAD_DIR", std::nullopt);
  }
  std::string Home(const std::string& rest) const { return GbkFromNative(home.path().string() + rest); }
  // A real folder: `name` (UTF-8) under `parent`, without a trailing "/".
  static std::string MakeFolder(const test::TempFolder& parent, const char8_t* name) {
    const std::string folder = parent.Path() + test::Utf8(name);
    std::filesystem::create_directory(folder);
    return folder;
  }

  test::TempFolder home;
  test::TempFolder program;
  test::ScopedEnvironment env;
};

TEST_F(DownloadFolderTest, WritableProgramFolderIsOfferedWithTrailingSlash) {
  const std::string folder = program.path().string();
  EXPECT_EQ(DefaultDownloadFolder(folder), folder + "/");
  EXPECT_EQ(DefaultDownloadFolder(folder + "/"), folder + "/");
  env.Set("XDG_DOWNLOAD_DIR", "/srv/downloads");  // the program's folder still wins
  EXPECT_EQ(DefaultDownloadFolder(folder), folder + "/");
}

TEST_F(DownloadFolderTest, UnwritableProgramFolderFallsBackToTheUsersDownloadFolder) {
  // ~/Downloads when nothing names another folder.
  EXPECT_EQ(DefaultDownloadFolder(kUnwritable), Home("/Downloads/"));
  EXPECT_EQ(DefaultDownloadFolder(program.Path() + "missing/"), Home("/Downloads/"));

  // The folder xdg-user-dirs names, localised ("$HOME/下载") or absolute.
  env.Set("XDG_CONFIG_HOME", home.path().string() + "/config");
  test::WriteFile(home.path() / "config/user-dirs.dirs",
                  test::Utf8(u8"# written by xdg-user-dirs-update\nXDG_DESKTOP_DIR=\"$HOME/桌面\"\n"
                             u8"XDG_DOWNLOAD_DIR=\"$HOME/下载\"\n"));
  EXPECT_EQ(DefaultDownloadFolder(kUnwritable), Home(test::Utf8(u8"/下载/")));
  test::WriteFile(home.path() / "config/user-dirs.dirs", "XDG_DOWNLOAD_DIR=\"/data/dl\"\n");
  EXPECT_EQ(DefaultDownloadFolder(kUnwritable), "/data/dl/");

  // The environment variable before the file.
  env.Set("XDG_DOWNLOAD_DIR", test::Utf8(u8"/srv/下载"));
  EXPECT_EQ(DefaultDownloadFolder(kUnwritable), GbkFromNative(test::Utf8(u8"/srv/下载/")));
}

// GBK cannot name a folder with an emoji or a CJK Extension B ideograph: it
// would read back with "?", another folder, which the download would make.
// Such a candidate is passed over for the next; none at all leaves the choice
// to the user.
TEST_F(DownloadFolderTest, FolderThatGbkCannotNameIsPassedOverForTheNext) {
  const std::string chineseProgram = MakeFolder(program, u8"游戏");
  const std::string emojiProgram = MakeFolder(program, u8"游戏😀");
  const std::string extensionBDownloads = MakeFolder(home, u8"下载𠀀");

  // The program's folder comes as the OS names it and is offered in GBK.
  EXPECT_EQ(DefaultDownloadFolder(chineseProgram), GbkFromNative(chineseProgram + "/"));

  // The program's folder cannot be named: the user's download folder...
  env.Set("XDG_DOWNLOAD_DIR", "/data/dl");
  EXPECT_EQ(DefaultDownloadFolder(emojiProgram), "/data/dl/");
  // ...and when that cannot be named either, from the environment or from
  // user-dirs.dirs: ~/Downloads.
  env.Set("XDG_DOWNLOAD_DIR", extensionBDownloads);
  EXPECT_EQ(DefaultDownloadFolder(emojiProgram), Home("/Downloads/"));
  env.Set("XDG_DOWNLOAD_DIR", std::nullopt);
  env.Set("XDG_CONFIG_HOME", home.path().string() + "/config");
  test::WriteFile(home.path() / "config/user-dirs.dirs", test::Utf8(u8"XDG_DOWNLOAD_DIR=\"$HOME/下载𠀀\"\n"));
  EXPECT_EQ(DefaultDownloadFolder(emojiProgram), Home("/Downloads/"));
  EXPECT_EQ(DefaultDownloadFolder(kUnwritable), Home("/Downloads/"));

  // A home folder that GBK cannot name leaves no candidate: nothing is offered.
  env.Set("HOME", MakeFolder(home, u8"家📁"));
  EXPECT_EQ(DefaultDownloadFolder(emojiProgram), "");
}

}  // namespace
}  // namespace zorvek::platform
