// The settings file: names and values kept byte for byte in GBK.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "platform/native_text.h"
#include "ui/download_config.h"
#include "ui/ini_file.h"

namespace zorvek {
namespace {

namespace fs = std::filesystem;

// Each test works in a folder of its own under the system temp directory and removes it
// afterwards.
class IniFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id and the test name make the folder unique across parallel runs and across
    // tests.
    folder_ = fs::temp_directory_path() / ("zorvek_ini_" + std::to_string(::getpid()) + "_" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // Clears anything left by an earlier run that used the same name.
    fs::remove_all(folder_);
    fs::create_directories(folder_);
  }
  void TearDown() override { fs::remove_all(folder_); }

  // GBK path of a file in the test folder.
  std::string Path(const char* name) const { return platform::GbkFromNative((folder_ / name).string()); }

  std::string Bytes(const char* name) const {
    std::ifstream file(folder_ / name, std::ios::binary);
    // Reads the raw bytes so the CRLF endings and GBK bytes can be compared exactly; a file that
    // cannot be opened gives an empty string.
    return {std::istreambuf_iterator<char>(file), {}};
  }

  void Put(const char* name, const std::string& bytes) const {
    // The temporary stream writes and closes at the end of the statement.
    std::ofstream(folder_ / name, std::ios::binary) << bytes;
  }

  fs::path folder_;
};

TEST_F(IniFileTest, NewFileHoldsGbkNamesAndValueByteForByte) {
  ASSERT_TRUE(WriteIniValue(Path("a.ini"), "配置", "下载目录", "/home/玩家/游戏/"));
  // A new file gets a section header and a key line, each ended by CRLF.
  EXPECT_EQ(Bytes("a.ini"), "[配置]\r\n下载目录=/home/玩家/游戏/\r\n");  // literals are GBK
  EXPECT_EQ(ReadIniValue(Path("a.ini"), "配置", "下载目录"), "/home/玩家/游戏/");
}

TEST_F(IniFileTest, RewritingKeepsOtherLinesAndSections) {
  // The input uses LF endings; the expected output shows that every rewritten line ends in CRLF.
  Put("a.ini", "; 注释\n[其他]\n下载目录=别处\n\n[配置]\n名称 = 甲\n下载目录=旧\n\n[尾]\nx=1\n");
  ASSERT_TRUE(WriteIniValue(Path("a.ini"), "配置", "下载目录", "新"));
  // A new key goes after the last key of its section, before the blank line that follows it.
  ASSERT_TRUE(WriteIniValue(Path("a.ini"), "配置", "新键", "值"));
  // A missing section is added at the end of the file.
  ASSERT_TRUE(WriteIniValue(Path("a.ini"), "新节", "k", "v"));
  EXPECT_EQ(Bytes("a.ini"),
            "; 注释\r\n[其他]\r\n下载目录=别处\r\n\r\n[配置]\r\n名称 = 甲\r\n下载目录=新\r\n新键=值\r\n\r\n"
            "[尾]\r\nx=1\r\n[新节]\r\nk=v\r\n");
  EXPECT_EQ(ReadIniValue(Path("a.ini"), "其他", "下载目录"), "别处");
  EXPECT_EQ(ReadIniValue(Path("a.ini"), "配置", "名称"), "甲");
}

TEST_F(IniFileTest, MissingFileSectionOrKeyGivesTheFallback) {
  // The quoted value comes back with its quotes removed and its trailing space kept.
  Put("a.ini", "[配置]\r\n别的=1\r\n[註冊]\r\n键=\"带引号 \"\r\n");
  struct Case {
    const char* file;
    const char* section;
    const char* key;
    const char* expected;
  } cases[] = {
      {"none.ini", "配置", "下载目录", "默认"},
      {"a.ini", "配置", "下载目录", "默认"},
      {"a.ini", "缺少", "别的", "默认"},
      {"a.ini", "配置", "别的", "1"},
      {"a.ini", "註冊", "键", "带引号 "},  // 註 ends in the byte ']'
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.section) + "/" + c.key);
    EXPECT_EQ(ReadIniValue(Path(c.file), c.section, c.key, "默认"), c.expected);
  }
  // With no fallback given, a missing key reads as an empty string.
  EXPECT_EQ(ReadIniValue(Path("a.ini"), "配置", "下载目录"), "");
}

TEST_F(IniFileTest, DownloadFolderLivesInTheWorkingFolder) {
  const char* saved = std::getenv("XDG_DATA_HOME");
  std::string previous = saved ? saved : "";
  // Points the data home at the test folder, so the config is looked up under folder_/datatemp.
  setenv("XDG_DATA_HOME", folder_.c_str(), 1);
  EXPECT_FALSE(DownloadConfigExists());
  // Saving fails while the datatemp folder does not exist yet.
  EXPECT_FALSE(SaveDownloadFolder("/x/"));  // no working folder yet
  fs::create_directories(folder_ / "datatemp");
  ASSERT_TRUE(SaveDownloadFolder("/数据/下载/"));
  EXPECT_TRUE(DownloadConfigExists());
  EXPECT_EQ(ReadSavedDownloadFolder(), "/数据/下载/");
  EXPECT_EQ(Bytes("datatemp/downloadconfig.ini"), "[配置]\r\n下载目录=/数据/下载/\r\n");
  // Restores the earlier value, or removes the variable if none was set.
  if (saved) setenv("XDG_DATA_HOME", previous.c_str(), 1); else unsetenv("XDG_DATA_HOME");
}

}  // namespace
}  // namespace zorvek
