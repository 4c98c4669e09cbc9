/*
 * Builds the test packages once per process and gives each download-window test a fresh main
 * window with its handlers bound, its folders made and its state filled in. Packages() makes a 16
 * MiB file of slow-to-decode bytes beside two small files, archives the tree with 7zz as .7z and
 * .zip, and keeps the bytes in memory. SetUp registers handlers before it creates the window,
 * attaches the controls and binds the events, then shows it. TearDown lets queued work finish
 * before it clears the recorders and deletes the window. The helpers drive controls by name and
 * run the event loop until a condition holds.
 */
#include "ui/download_window_fixture.h"

#include <QCoreApplication>
#include <QTest>
#include <filesystem>
#include <random>

#include "engine/engine_launch.h"
#include "engine/task_status_in_background.h"
#include "platform/native_text.h"
#include "state/program_state.h"
#include "support/run_tool.h"
#include "support/utf8.h"
#include "ui/loading_window.h"
#include "ui/main_window.h"
#include "ui/qt_test_app.h"
#include "ui/window_handlers.h"

namespace zorvek::test {

namespace fs = std::filesystem;

namespace {

// A non-ASCII name and content, so the extraction checks also test that names and text survive the
// archivers.
const std::string kChineseName = Utf8(u8"中文名.txt");
const std::string kChineseContent = Utf8(u8"中文内容");

// Letters from a small alphabet: the archive stays small, while decoding it
// costs real time, so the archiver's dialog is up for a good while.
std::string SlowToDecode(std::size_t size) {
  // The fixed seed gives the same bytes on every run, so extraction takes about the same time each
  // run; `% 16` keeps each byte in 'a'..'p'.
  std::mt19937 generator(7);
  std::string bytes(size, '\0');
  for (char& c : bytes) c = static_cast<char>('a' + generator() % 16);
  return bytes;
}

// 7zz a <archive> . -t<type>, run in `tree`; true when it succeeded.
bool Run7zz(const std::string& tree, const std::string& archive, const std::string& type) {
  // -bd turns off the progress indicator and -mx1 picks the fastest compression; archiving "."
  // from inside `tree` stores paths such as data/big.bin relative to the tree.
  return RunTool({"7zz", "a", "-bd", "-mx1", "-t" + type, archive, "."}, tree) == 0;
}

TestPackages MakePackages() {
  TempFolder work;
  const std::string tree = work.Path() + "tree/";
  fs::create_directories(tree + "data");
  TestPackages packages;
  // 16 * 1048576 = 16,777,216 bytes, kept so extracted copies can be compared with it.
  packages.bigFile = SlowToDecode(16 * 1048576);
  WriteFile(tree + "readme.txt", "hello");
  WriteFile(tree + "data/big.bin", packages.bigFile);
  WriteFile(tree + kChineseName, kChineseContent);
  // ADD_FAILURE marks the test failed without returning, so the struct is still filled and
  // returned.
  if (!Run7zz(tree, work.Path() + "pkg.7z", "7z") || !Run7zz(tree, work.Path() + "pkg.zip", "zip")) {
    ADD_FAILURE() << "7zz could not make the test packages";
  }
  packages.sevenZip = ReadFile(work.Path() + "pkg.7z");
  packages.zip = ReadFile(work.Path() + "pkg.zip");
  return packages;
}

}  // namespace

const TestPackages& Packages() {
  // A function-local static is built on the first call only, so 7zz runs once per process and
  // later tests reuse the same bytes.
  static const TestPackages packages = MakePackages();
  return packages;
}

void DownloadWindowTest::SetUp() {
  EnsureQtApplication();
  fs::create_directories(env.AppData() + "datatemp");
  fs::create_directories(Downloads());
  fs::create_directories(Installs());
  // A free port, so before StartEngine the RPC calls reach no listener.
  State().rpcPort = std::to_string(FreeTcpPort());
  State().documentId = "doc-0123456789abcdef";
  State().officialSiteUrl = "https://site.zorvek.test/";

  // The recorders are emptied before the handlers register and the window is made, so no event
  // from an earlier test is left in them.
  MainWindowEvents().Clear();
  LoadingWindowEvents().Clear();
  RegisterWindowHandlers();
  window_ = CreateMainWindow();
  ASSERT_TRUE(window_);
  MainWindowControls().Attach(window_);
  MainWindowEvents().BindTo(MainWindowControls());
  window_->show();
}

void DownloadWindowTest::TearDown() {
  // A status query of the last tick is answered while this test's window
  // is still there, never in the next test.
  WaitForTaskStatusQuery();
  // Queued events run while the window still exists, before the recorders are cleared.
  QCoreApplication::sendPostedEvents();
  MainWindowEvents().Clear();
  LoadingWindowEvents().Clear();
  // window_ is a QPointer, so it reads null if the window has already been destroyed, and deleting
  // null does nothing.
  delete window_.data();
  // Runs the pending deleteLater calls now, so deferred-deleted objects do not outlive this test.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void DownloadWindowTest::StartEngine() {
  EngineLaunchOptions options;
  options.exePath = UnpackEngine(env.AppData() + "datatemp/");
  ResolveNamesOnLoopbackOnly(env.AppData() + "datatemp/");
  UseFreeEnginePorts(options);
  // StartAria2Engine returns 1 on success, and the ASSERT stops the test on anything else.
  ASSERT_EQ(StartAria2Engine(options), 1);
}

platform::WindowControls& DownloadWindowTest::controls() { return MainWindowControls(); }

void DownloadWindowTest::Click(const char16_t* name) {
  // The UTF-16 name becomes the objectName to search for; a missing widget fails the test before
  // any click.
  QWidget* widget = window_->findChild<QWidget*>(QString::fromUtf16(name));
  ASSERT_NE(widget, nullptr);
  QTest::mouseClick(widget, Qt::LeftButton);
}

bool DownloadWindowTest::WaitFor(const std::function<bool()>& done, int timeoutMs) {
  return QTest::qWaitFor(done, timeoutMs);
}

std::string DownloadWindowTest::DownloadedFile(const std::string& gbkName) const {
  // The GBK name is turned into the platform's encoding so the path can be opened on disk.
  return Downloads() + platform::NativeFromGbk(gbkName);
}

void DownloadWindowTest::PlacePackage(const std::string& gbkName, const std::string& content) {
  State().packageFileName = gbkName;
  WriteFile(DownloadedFile(gbkName), content);
}

void DownloadWindowTest::OpenLocationPage() {
  controls().SetPage("选择夹EX1", 2);
  controls().SetText("下载目录", Downloads());
}

::testing::AssertionResult DownloadWindowTest::DownloadAQuarterOf4Mb(const std::string& shareLink,
                                                                   const std::string& gbkName) {
  State().serviceName = "直连";
  State().shareLink = shareLink;
  State().packageFileName = gbkName;
  OpenLocationPage();
  controls().SetChecked("是否自动安装", false);
  controls().SetVisible("窗口EX2", false);
  // Without this, the "/4MB " text left by an earlier case would satisfy the wait at once.
  controls().SetText("标签EX6", "");  // the display of the case before
  controls().SetPosition("进度条EX1", 0);
  Click(u"按钮EX2");
  // Both signs must hold together: the label shows a 4MB total and the bar is at 25 or more, a
  // quarter of its range.
  if (WaitFor([] { return controls().Text("标签EX6").find("/4MB ") != std::string::npos &&
                          controls().Position("进度条EX1") >= 25; }, 30000)) {
    return ::testing::AssertionSuccess();
  }
  return ::testing::AssertionFailure() << "no quarter of the download: " << controls().Text("标签EX6");
}

void DownloadWindowTest::ExpectPackageExtractedInto(const std::string& folder) {
  EXPECT_EQ(ReadFile(folder + "readme.txt"), "hello");
  EXPECT_EQ(ReadFile(folder + kChineseName), kChineseContent);
  // Compared with == so that a failure prints only the folder, not two 16 MiB strings.
  EXPECT_TRUE(ReadFile(folder + "data/big.bin") == Packages().bigFile) << folder;
}

}  // namespace zorvek::test
