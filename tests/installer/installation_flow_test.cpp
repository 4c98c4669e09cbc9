/*
 * Runs the installation flow end to end against a recording host. Each host call is kept as a
 * string, so every test can compare the exact order of shutdown, music, status, dialog and message
 * calls. The fixture builds one small 7z archive per suite. Each test gets fresh download and
 * install folders and reset program state, then calls StartInstallation and checks the calls, the
 * files on disk, the stored free space and whether an archiver module is still held. Text values
 * are GBK text, and paths on disk are made from them with NativeFromGbk.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "installer/installation_flow.h"
#include "installer/test_archives.h"
#include "platform/native_text.h"
#include "state/program_state.h"
#include "ui/qt_test_app.h"

namespace zorvek {
namespace {

namespace fs = std::filesystem;
using test::TempFolder;

// Records every call in order; answers come from the test.
class FakeHost : public InstallationHost {
 public:
  // The two folders are handed to the flow as GBK text, each ending in '/'.
  Text downloadFolder;
  Text installFolder;
  // This answer is returned by every AskYesNo call.
  bool answerYes = false;
  std::vector<std::string> calls;

  Text DownloadFolder() override { return downloadFolder; }
  Text InstallFolder() override { return installFolder; }
  // Returns a fixed value and records nothing, so this call never appears in an expected call
  // list.
  std::uint32_t MainWindowHandle() override { return 0x777; }
  void ShutdownEngine() override { calls.push_back("shutdown engine"); }
  void StopMusic() override { calls.push_back("stop music"); }
  void PauseMusic() override { calls.push_back("pause music"); }
  void OpenWithShell(const Text& path) override { calls.push_back("open " + path); }
  void ShowMessage(const Text& text) override { calls.push_back("message " + text); }
  // The title is recorded before the text, joined by ':', so an expected entry reads "ask
  // <title>:<text>".
  bool AskYesNo(const Text& text, const Text& title) override {
    calls.push_back("ask " + title + ":" + text);
    return answerYes;
  }
  void EndProgram(int exitCode) override { calls.push_back("end " + std::to_string(exitCode)); }
  void ShowInstallingState(const Text& status) override { calls.push_back("installing " + status); }
  // The status comes before the '|' and the popup text after it.
  void ShowNotEnoughSpace(const Text& popup, const Text& status) override {
    calls.push_back("no space " + status + "|" + popup);
  }
  void StartExtractDialogTimer() override { calls.push_back("dialog timer"); }
  void ShowInstallFailure(const Text& text) override { calls.push_back("failure " + text); }
  void ShowFinishedPage(const Text& caption) override { calls.push_back("finished " + caption); }
};

class InstallationFlow : public ::testing::Test {
 protected:
  // Runs once for all tests in the suite. 7zz runs inside "tree", so the archive's entries are
  // game.exe and the save folder at its root, and extraction puts them directly into the install
  // folder.
  static void SetUpTestSuite() {
    test::EnsureQtApplication();
    sources_ = new TempFolder();
    test::WriteFile(sources_->path() / "tree/game.exe", "binary");
    test::WriteFile(sources_->path() / "tree" / platform::NativeFromGbk("存档") / "save.dat", "save");
    test::Make7zz(sources_->path() / "tree", sources_->path() / "small.7z", {"-t7z"});
  }
  static void TearDownTestSuite() { delete sources_; }

  // The install folder is a subfolder that does not exist yet, so the flow has to create it. The
  // free-space value is set to -1 so that tests can see whether the flow wrote it.
  void SetUp() override {
    host_.downloadFolder = (downloads_.path().string() + "/");
    host_.installFolder = (installs_.path().string() + "/游戏/");
    State().archiverModule = nullptr;
    State().promptDeletePackage.clear();
    State().freeSpaceMb = -1;
  }

  // Places a package named `gbkName` (a GBK text) in the download folder.
  fs::path PlacePackage(const Text& gbkName, const fs::path& from) {
    // The flow reads the package name from the program state, while the file on disk uses the
    // native form of the same name.
    State().packageFileName = gbkName;
    fs::path package = downloads_.path() / platform::NativeFromGbk(gbkName);
    fs::copy_file(from, package);
    return package;
  }

  // The full package path as GBK text; it is expected in "open" calls.
  Text PackageText() const { return host_.downloadFolder + State().packageFileName; }

  // Shared by every test and deleted in TearDownTestSuite. The download and install folders are
  // new for each test.
  static TempFolder* sources_;
  TempFolder downloads_;
  TempFolder installs_;
  FakeHost host_;
};

TempFolder* InstallationFlow::sources_ = nullptr;

TEST_F(InstallationFlow, RarPackagesAreHandedToTheShellAndTheProgramEnds) {
  TempFolder appData;
  // Redirects the data folder so the Bgm.mp3 file under datatemp lands in the temporary folder,
  // where the test can check that the flow deletes it.
  ASSERT_EQ(::setenv("XDG_DATA_HOME", appData.path().c_str(), 1), 0);
  fs::path music = appData.path() / "datatemp/Bgm.mp3";
  // "gamerar" has no dot and is still refused, because only the lower-case "rar" ending counts.
  // The music file is written again on each pass because the previous pass removed it.
  for (const char* name : {"game.rar", "gamerar"}) {
    test::WriteFile(music, "mp3");
    host_.calls.clear();
    State().packageFileName = name;
    StartInstallation(host_);
    EXPECT_EQ(host_.calls, (std::vector<std::string>{"shutdown engine", "stop music", "open " + PackageText(),
                                                     "message rar安装失败了请手动解压吧！", "end 0"}));
    EXPECT_FALSE(fs::exists(music));
  }
  ::unsetenv("XDG_DATA_HOME");
}

TEST_F(InstallationFlow, InstallsThenOffersDeletionOnlyForExactlyYes) {
  struct Case {
    const char* prompt;
    bool answer;
    bool asked;
    bool deleted;
  } cases[] = {{"是", true, true, true}, {"是", false, true, false}, {"否", true, false, false}, {"", true, false, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.prompt);
    host_.calls.clear();
    // fs::copy_file throws if the target already exists, so the previous pass's package is removed
    // first.
    fs::remove_all(downloads_.path() / platform::NativeFromGbk("游戏包.7z"));
    fs::path package = PlacePackage("游戏包.7z", sources_->path() / "small.7z");
    State().promptDeletePackage = c.prompt;
    host_.answerYes = c.answer;

    StartInstallation(host_);

    std::vector<std::string> expected = {"shutdown engine", "pause music", "installing 正在安装", "dialog timer",
                                         "finished 安装完成"};
    // The deletion question comes after the finished page.
    if (c.asked) expected.push_back("ask 提示:安装已完成是否删除安装包？");
    EXPECT_EQ(host_.calls, expected);
    EXPECT_EQ(fs::exists(package), !c.deleted);
    // The flow stores the free space it measured, and a temporary folder has some.
    EXPECT_GT(State().freeSpaceMb, 0);
    // A successful install releases the archiver module.
    EXPECT_EQ(State().archiverModule, nullptr);
    fs::path installed = fs::path(platform::NativeFromGbk(host_.installFolder));
    EXPECT_EQ(test::ReadFile(installed / "game.exe"), "binary");
    EXPECT_EQ(test::ReadFile(installed / platform::NativeFromGbk("存档") / "save.dat"), "save");
  }
}

// A download folder whose name holds double quotes or reads like a failure,
// and the install folder the start button then gives (the same): the
// package is installed into exactly that folder and nothing else appears.
TEST_F(InstallationFlow, QuotesAndErrorTextsInTheFolderNameInstallInPlace) {
  for (const Text name : {"游戏 \"下载\" error:x", "游戏 error: 下载"}) {
    SCOPED_TRACE(name);
    TempFolder place;
    fs::path folder = place.path() / platform::NativeFromGbk(name);
    fs::create_directories(folder);
    // The folder name in the text holds quotes and "error:", while the folder on disk was made
    // from its native form.
    host_.downloadFolder = place.path().string() + "/" + name + "/";
    host_.installFolder = host_.downloadFolder;
    State().packageFileName = "游戏包.7z";
    fs::copy_file(sources_->path() / "small.7z", folder / platform::NativeFromGbk("游戏包.7z"));
    host_.calls.clear();

    StartInstallation(host_);

    EXPECT_EQ(host_.calls, (std::vector<std::string>{"shutdown engine", "pause music", "installing 正在安装",
                                                     "dialog timer", "finished 安装完成"}));
    EXPECT_EQ(test::ReadFile(folder / "game.exe"), "binary");
    EXPECT_EQ(test::ReadFile(folder / platform::NativeFromGbk("存档") / "save.dat"), "save");
    // Exactly one entry in "place" shows that the quotes and error texts in the name did not make
    // the package land in some other folder.
    EXPECT_EQ(std::distance(fs::directory_iterator(place.path()), fs::directory_iterator()), 1);
  }
}

// An install folder on a file system with no free space (/proc has none):
// the popup names both sizes, and nothing is loaded or extracted.
TEST_F(InstallationFlow, NotEnoughSpaceShowsBothSizesAndExtractsNothing) {
  // 1536 * 1024 = 1572864 bytes, which is 1572864 / 1048576 = 1.5 MiB, so the popup says "1.5MB".
  // The free space under /proc is 0, so it says "0Byte".
  test::WriteFile(sources_->path() / "big.7z", std::string(1536 * 1024, 'x'));
  fs::path package = PlacePackage("大游戏包.7z", sources_->path() / "big.7z");
  host_.installFolder = "/proc/zorvek-install/";

  StartInstallation(host_);

  // No "pause music" call appears because the space check ends the flow before the music step, the
  // archiver load and the extraction.
  EXPECT_EQ(host_.calls, (std::vector<std::string>{"shutdown engine",
                                                   "no space 剩余空间不足，请更换安装位置|"
                                                   "错误提示：安装需要1.5MB当前选择位置剩余0Byte\r\n"
                                                   "剩余空间不足，请更换安装位置"}));
  EXPECT_EQ(State().freeSpaceMb, 0);
  EXPECT_EQ(State().archiverModule, nullptr);
  EXPECT_TRUE(fs::exists(package));
}

// A failed extraction shows the failure text, opens the package for the
// user, keeps the package, and never reaches the finished page.
TEST_F(InstallationFlow, BrokenPackageEndsInTheFailureState) {
  // 4096 'x' bytes that the archiver cannot read as a 7z archive.
  test::WriteFile(sources_->path() / "broken.7z", std::string(4096, 'x'));
  fs::path package = PlacePackage("broken.7z", sources_->path() / "broken.7z");
  StartInstallation(host_);
  EXPECT_EQ(host_.calls, (std::vector<std::string>{"shutdown engine", "pause music", "installing 正在安装",
                                                   "dialog timer", "failure 安装失败了请手动解压吧",
                                                   "open " + PackageText()}));
  EXPECT_TRUE(fs::exists(package));
  EXPECT_NE(State().archiverModule, nullptr);  // kept until the next attempt
  // InstallPackage is called directly, without StartInstallation. The host's new calls are added
  // to the log but not checked here.
  InstallPackage(host_);                       // which replaces it
  EXPECT_NE(State().archiverModule, nullptr);
}

}  // namespace
}  // namespace zorvek
