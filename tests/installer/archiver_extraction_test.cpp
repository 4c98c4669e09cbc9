// The archiver library as the program uses it: loaded from the program's
// data, driven through its command line, on real archives.
#include <gtest/gtest.h>

#include <thread>

#include <QApplication>
#include <QElapsedTimer>
#include <QProgressDialog>
#include <QTimer>

#include "installer/archiver_library.h"
#include "installer/sevenzip_extract.h"
#include "installer/sevenzip_result.h"
#include "installer/test_archives.h"
#include "platform/native_text.h"
#include "platform/qt/top_windows.h"
#include "state/program_state.h"
#include "ui/qt_test_app.h"

namespace zorvek {
namespace {

using test::ReadFile;
using test::TempFolder;
namespace fs = std::filesystem;

constexpr std::uint32_t kOwner = 0x4242;

class ArchiverExtraction : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    test::EnsureQtApplication();
    archives_ = new TempFolder();
    test::MakePackageTree(Archives() / "tree");
  }
  static void TearDownTestSuite() { delete archives_; }
  static fs::path Archives() { return archives_->path(); }

  void SetUp() override { ASSERT_TRUE(LoadSevenZipDll()); }
  void TearDown() override { FreeSevenZipDll(); }

  // The installer's own call: x, overwrite all, yes to all, progress shown.
  int Extract(const fs::path& archive, ExtractProgressRoutine routine = nullptr) {
    return ExtractInto(archive, target_.path(), routine);
  }

  int ExtractInto(const fs::path& archive, const fs::path& folder, ExtractProgressRoutine routine = nullptr) {
    SevenZipExtractRequest request;
    request.owner = kOwner;
    request.archive = platform::GbkFromNative(archive.string());
    request.outputFolder = platform::GbkFromNative(folder.string()) + "/";
    request.switches.overwriteMode = 1;
    request.switches.answerMode = 1;
    request.switches.showProgress = true;
    request.switches.multithreading = true;
    request.progressRoutine = routine;
    return SevenZipExtract(request);
  }

  // The output text of a command run straight through the library.
  std::string RunCommand(const Text& command) {
    std::vector<char> buffer(kSevenZipOutputSize, '\0');
    CallSevenZip(kOwner, command, buffer.data(), kSevenZipOutputSize);
    return buffer.data();
  }

  fs::path Out(const fs::path& relative) const { return target_.path() / relative; }

  void ExpectPackageTree() { ExpectPackageTreeIn(target_.path()); }

  static void ExpectPackageTreeIn(const fs::path& folder) {
    EXPECT_EQ(ReadFile(folder / "readme.txt"), "hello");
    EXPECT_TRUE(ReadFile(folder / "data/big.bin") == ReadFile(Archives() / "tree/data/big.bin")) << "data/big.bin";
    EXPECT_EQ(ReadFile(folder / "data/nested/deep.txt"), "deep");
    EXPECT_EQ(ReadFile(folder / test::kChineseName), test::kChineseContent);
    EXPECT_TRUE(fs::is_directory(folder / "empty"));
  }

  static TempFolder* archives_;
  TempFolder target_;
};

TempFolder* ArchiverExtraction::archives_ = nullptr;

TEST_F(ArchiverExtraction, FormatsExtractWholeTreesOverExistingFiles) {
  struct Case {
    const char* name;
    std::vector<std::string> switches;
  } cases[] = {
      {"solid_lzma2.7z", {"-t7z", "-m0=lzma2", "-ms=on", "-mx=5"}},
      {"lzma_files.7z", {"-t7z", "-m0=lzma", "-ms=off"}},
      {"bcj2.7z", {"-t7z", "-mf=BCJ2"}},
      {"deflate.zip", {"-tzip"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::path archive = test::Make7zz(Archives() / "tree", Archives() / c.name, c.switches);
    test::WriteFile(Out("readme.txt"), "old");
    EXPECT_EQ(Extract(archive), kExtractSucceeded);
    ExpectPackageTree();
    fs::remove_all(target_.path() / "data");
  }
}

TEST_F(ArchiverExtraction, ZipNamesWithoutTheUtf8FlagAreGbk) {
  fs::path archive = test::MakeGbkNamedZip(Archives() / "gbk.zip");
  EXPECT_EQ(Extract(archive), kExtractSucceeded);
  EXPECT_EQ(ReadFile(Out(test::Utf8(u8"中文.txt"))), "中文内容");  // content stays GBK
}

// Entries that would land outside the install folder are refused with an
// error; the rest of the archive still arrives.
TEST_F(ArchiverExtraction, EntriesLeavingTheFolderAreRefused) {
  TempFolder place;
  fs::path folder = place.path() / "install";
  test::WriteFile(place.path() / "elsewhere/secret", "secret");
  test::WriteFile(place.path() / "outside_hard", "secret");  // what the hard link names
  std::string absolute = (place.path() / "absolute.txt").string();
  fs::path tar = test::MakeHostileTar(Archives() / "hostile.tar", absolute);
  fs::path zip = test::MakeHostileZip(Archives() / "hostile.zip");
  // A link already standing in the folder is not written through either.
  fs::create_directories(folder);
  fs::create_directory_symlink(place.path() / "elsewhere", folder / "pre");

  std::string output = RunCommand("x \"" + tar.string() + "\" -o\"" + folder.string() + "/\" -r -aoa -y -hide");
  EXPECT_EQ(ReadSevenZipResult(output), kExtractFailed) << output;
  EXPECT_EQ(ReadFile(folder / "good.txt"), "good");
  EXPECT_EQ(fs::read_symlink(folder / "sub/in_link"), "../good.txt");
  EXPECT_EQ(ReadFile(folder / "sub/in_link"), "good");
  for (const char* name : {"out", "abs_link"}) EXPECT_FALSE(fs::is_symlink(folder / name)) << name;
  EXPECT_FALSE(fs::exists(folder / "hard"));
  EXPECT_FALSE(fs::exists(place.path() / "evil.txt"));
  EXPECT_FALSE(fs::exists(absolute));
  EXPECT_FALSE(fs::exists(folder / "pre_hard"));
  EXPECT_EQ(fs::directory_iterator(place.path() / "elsewhere")->path().filename(), "secret");
  EXPECT_EQ(std::distance(fs::directory_iterator(place.path() / "elsewhere"), fs::directory_iterator()), 1);
  EXPECT_NE(output.find("ERROR: Dangerous path refused : ../evil.txt"), std::string::npos) << output;

  output = RunCommand("x \"" + zip.string() + "\" -o\"" + folder.string() + "/\" -r -aoa -y -hide");
  EXPECT_EQ(ReadSevenZipResult(output), kExtractFailed) << output;
  EXPECT_EQ(ReadFile(folder / "ok.txt"), "ok");
  EXPECT_FALSE(fs::exists(place.path() / "zip_evil.txt"));
}

// Folders whose names hold double quotes, backslashes or the texts by
// which the outcome is read: the package in such a folder lands in exactly
// the folder given, nothing appears beside it, and success reads as
// success.
TEST_F(ArchiverExtraction, AnyFolderNameIsPassedWhole) {
  fs::path package = test::Make7zz(Archives() / "tree", Archives() / "awkward.7z", {"-t7z"});
  const char* names[] = {"游戏 \"下载\" error:x", "游戏 error: 下载", "\"", "\"a\"\"b\"", "Operation Aborted",
                         "BREAK SIGNALED", "back\\\" slash\\", "-o\"x\" -aos"};
  for (const char* name : names) {
    SCOPED_TRACE(name);
    TempFolder place;
    fs::path folder = place.path() / platform::NativeFromGbk(name);
    fs::create_directories(folder);
    fs::copy_file(package, folder / "pkg.7z");
    test::WriteFile(folder / "readme.txt", "old");
    EXPECT_EQ(ExtractInto(folder / "pkg.7z", folder), kExtractSucceeded);
    ExpectPackageTreeIn(folder);
    EXPECT_EQ(std::distance(fs::directory_iterator(place.path()), fs::directory_iterator()), 1);
  }
}

// An echoed path or entry name never reads as an outcome of its own: a
// refused entry or a missing archive is a failure, not an abort.
TEST_F(ArchiverExtraction, EchoedNamesNeverReadAsTheOutcome) {
  fs::path tar = test::MakeTar(Archives() / "echo.tar", {{"ok.txt", "ok"},
                                                         {"../Operation Aborted.txt", "x"},
                                                         {"../BREAK signaled", "x"}});
  std::string output = RunCommand("x \"" + tar.string() + "\" -o\"" + target_.path().string() + "/\" -y -hide");
  EXPECT_EQ(ReadSevenZipResult(output), kExtractFailed) << output;
  EXPECT_EQ(ReadFile(Out("ok.txt")), "ok");
  fs::create_directories(target_.path() / "Operation Aborted");
  EXPECT_EQ(ExtractInto(target_.path() / "Operation Aborted/missing.7z", target_.path()), kExtractFailed);
}

TEST_F(ArchiverExtraction, BrokenMissingAndLockedArchivesFail) {
  fs::path good = test::Make7zz(Archives() / "tree", Archives() / "for_corrupt.7z", {"-t7z", "-ms=on"});
  fs::path corrupt = test::MakeCorruptCopy(good, Archives() / "corrupt.7z");
  test::WriteFile(Archives() / "noise.7z", std::string(5000, '\x37'));
  fs::path encrypted = test::Make7zz(Archives() / "tree", Archives() / "encrypted.7z", {"-t7z", "-psecret"});
  for (const fs::path& archive : {corrupt, Archives() / "noise.7z", Archives() / "missing.7z", encrypted}) {
    EXPECT_EQ(Extract(archive), kExtractFailed) << archive;
  }
  std::string output = RunCommand("x \"" + encrypted.string() + "\" -o\"" + target_.path().string() + "\" -psecret -hide");
  EXPECT_NE(output.find("ERROR:"), std::string::npos);
  EXPECT_NE(output.find("ncrypt"), std::string::npos) << output;  // says why
}

TEST_F(ArchiverExtraction, PasswordOpensAnEncryptedZip) {
  fs::path archive = test::Make7zz(Archives() / "tree", Archives() / "locked.zip", {"-tzip", "-psecret"});
  SevenZipSwitches switches;
  switches.password = "secret";
  switches.overwriteMode = 1;
  std::string output = RunCommand(BuildSevenZipCommand(archive.string(), target_.path().string(), switches));
  EXPECT_EQ(ReadSevenZipResult(output), kExtractSucceeded) << output;
  ExpectPackageTree();
}

// While it works the archiver shows its dialog and lets the program's
// timers run: a 1 ms timer finds the dialog by class and title.
TEST_F(ArchiverExtraction, DialogShowsWhileEventsKeepFlowing) {
  fs::path archive = test::Make7zz(Archives() / "tree", Archives() / "dialog.7z", {"-t7z", "-ms=on"});
  int ticks = 0;
  bool sawDialog = false;
  QTimer timer;
  timer.setInterval(1);
  QObject::connect(&timer, &QTimer::timeout, [&] {
    ++ticks;
    if (platform::FindTopWindow(0, 0, std::string(platform::kDialogWindowClass), std::string("Extracting")) != 0) {
      sawDialog = true;
    }
  });
  timer.start();
  // The timer is due before the extraction begins: the dialog's first
  // round of events serves it, however soon the extraction ends.
  QElapsedTimer since;
  since.start();
  while (since.elapsed() <= timer.interval()) std::this_thread::yield();
  EXPECT_EQ(Extract(archive), kExtractSucceeded);
  timer.stop();
  EXPECT_GT(ticks, 0);
  EXPECT_TRUE(sawDialog);
  EXPECT_EQ(platform::FindTopWindow(0, 0, std::nullopt, std::string("Extracting")), 0u);
}

std::vector<std::pair<int, int>> progress;
int RecordProgress(int state, int percent) {
  progress.emplace_back(state, percent);
  return 1;
}

int CancelOnFirstReport(int state, int percent) {
  RecordProgress(state, percent);
  for (QWidget* widget : QApplication::topLevelWidgets()) {
    if (auto* dialog = qobject_cast<QProgressDialog*>(widget)) dialog->cancel();
  }
  return 1;
}

TEST_F(ArchiverExtraction, ProgressRoutineSeesEntriesAndTheEnd) {
  fs::path archive = test::Make7zz(Archives() / "tree", Archives() / "progress.7z", {"-t7z", "-ms=on"});
  progress.clear();
  EXPECT_EQ(Extract(archive, &RecordProgress), kExtractSucceeded);
  ASSERT_FALSE(progress.empty());
  EXPECT_EQ(progress.back(), std::make_pair(2, 0));
  int inProcess = 0;
  for (auto [state, percent] : progress) {
    EXPECT_GE(percent, 0);
    EXPECT_LE(percent, 100);
    if (state == 1) ++inProcess;
  }
  EXPECT_GT(inProcess, 2);  // the big file reports in several blocks
}

TEST_F(ArchiverExtraction, CancelInTheDialogAborts) {
  fs::path archive = test::Make7zz(Archives() / "tree", Archives() / "cancel.7z", {"-t7z", "-ms=on"});
  progress.clear();
  EXPECT_EQ(Extract(archive, &CancelOnFirstReport), kExtractAborted);
  EXPECT_FALSE(fs::exists(Out("readme.txt")) && fs::exists(Out("data/nested/deep.txt")));
}

}  // namespace
}  // namespace zorvek
