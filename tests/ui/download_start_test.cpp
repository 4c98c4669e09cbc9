// The start button and the timers on the real main window: the real engine
// downloads from a local server, the share service is a local copy, and
// the archiver, loaded from memory, installs the package.
#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QWidget>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/mount.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>
#include <filesystem>
#include <sstream>

#include "core/window_search.h"
#include "engine/engine_endpoint.h"
#include "engine/json_string.h"
#include "installer/installation_flow.h"
#include "json/json_document.h"
#include "platform/native_text.h"
#include "resolvers/share_service_table.h"
#include "state/program_state.h"
#include "support/fake_web_server.h"
#include "support/range_file_server.h"
#include "support/scoped_environment.h"
#include "support/utf8.h"
#include "ui/download_config.h"
#include "ui/download_window_fixture.h"
#include "ui/location_page.h"
#include "ui/main_window.h"
#include "ui/main_window_installation.h"

namespace zorvek {
namespace {

namespace fs = std::filesystem;
using test::RangeFileServer;

using DownloadStartTest = test::DownloadWindowTest;

// A zip of one file, a.txt holding "hi".
const std::string kTinyZip(
    "\x50\x4b\x03\x04\x14\x00\x00\x00\x00\x00\x00\x00\x21\x50\xac\x2a\x93\xd8\x02\x00\x00\x00\x02\x00"
    "\x00\x00\x05\x00\x00\x00\x61\x2e\x74\x78\x74\x68\x69\x50\x4b\x01\x02\x14\x03\x14\x00\x00\x00\x00"
    "\x00\x00\x00\x21\x50\xac\x2a\x93\xd8\x02\x00\x00\x00\x02\x00\x00\x00\x05\x00\x00\x00\x00\x00\x00"
    "\x00\x00\x00\x00\x00\x80\x01\x00\x00\x00\x00\x61\x2e\x74\x78\x74\x50\x4b\x05\x06\x00\x00\x00\x00"
    "\x01\x00\x01\x00\x33\x00\x00\x00\x25\x00\x00\x00\x00\x00",
    110);

std::string HeaderValue(const RangeFileServer::Seen& request, std::string_view name) {
  for (const auto& [key, value] : request.headers) {
    if (std::equal(key.begin(), key.end(), name.begin(), name.end(),
                   [](char a, char b) { return std::tolower(a) == std::tolower(b); })) {
      return value;
    }
  }
  return {};
}

// Watches, through nested event loops too, for the archiver's dialog once
// the dialog timer has restyled it, and keeps the size it then had and the
// texts of its buttons.
class RestyledDialogWatch {
 public:
  RestyledDialogWatch() {
    QObject::connect(&timer_, &QTimer::timeout, [this] {
      for (QWidget* window : QApplication::topLevelWidgets()) {
        if (window->isVisible() && window->windowTitle() == QStringLiteral(u"正在安装请勿关闭！")) {
          size = window->frameGeometry().size();
          for (QPushButton* button : window->findChildren<QPushButton*>()) {
            if (!buttons.contains(button->text())) buttons.push_back(button->text());
          }
        }
      }
    });
    timer_.start(5);
  }
  QSize size;           // empty until seen
  QStringList buttons;  // the texts its buttons have shown

 private:
  QTimer timer_;
};

int MusicBoxStateFlag() { return MainWindowControls().Find("选择框EX4")->property("kitStateFlag17").toInt(); }

// The whole road: start, engine submission, progress, completion, the
// archiver's dialog restyled, the package installed where it was loaded.
TEST_F(DownloadStartTest, DirectLinkDownloadsAndInstallsIntoTheDownloadFolder) {
  StartEngine();
  RangeFileServer server("pkg.7z", test::Packages().sevenZip);
  State().serviceName = "直连";
  State().shareLink = server.Url("/pkg.7z");
  State().packageFileName = "游戏包.7z";
  OpenLocationPage();
  RestyledDialogWatch dialog;

  Click(u"按钮EX2");
  EXPECT_EQ(controls().Page("选择夹EX1"), 3);
  EXPECT_EQ(ReadSavedDownloadFolder(), Downloads());
  EXPECT_EQ(controls().Text("安装目录"), Downloads());
  EXPECT_EQ(State().gid.size(), 16u) << State().gid;
  EXPECT_EQ(controls().Period("时钟1"), 1000);
  EXPECT_EQ(controls().Period("时钟2"), 15000);
  EXPECT_GT(State().freeSpaceMb, 0);

  ASSERT_TRUE(WaitFor([] { return controls().Page("选择夹EX1") == 4; }, 60000)) << controls().Text("标签EX10");
  ExpectPackageExtractedInto(Downloads());
  EXPECT_EQ(controls().Text("MainWindow"), "安装完成");
  EXPECT_EQ(controls().Position("进度条EX1"), 100);
  EXPECT_EQ(dialog.size, QSize(320, 150)) << "restyled dialog seen: " << !dialog.size.isEmpty();
  EXPECT_EQ(dialog.buttons, QStringList{QStringLiteral(u"取消")}) << dialog.buttons.join(u',').toStdString();
  // Stopped by completion, at 100 percent, and once the dialog was found.
  for (const char* timer : {"时钟1", "时钟2", "时钟3"}) EXPECT_EQ(controls().Period(timer), 0) << timer;
  EXPECT_EQ(music.calls, std::vector<std::string>{"pause"});
  EXPECT_FALSE(controls().Checked("选择框EX4"));
  EXPECT_EQ(MusicBoxStateFlag(), 0);
  EXPECT_TRUE(env.messageBox.shown.empty());
  EXPECT_TRUE(env.shellOpen.opened.empty());

  // The share link went to the engine unchanged: the browser's user agent,
  // no referer.
  ASSERT_FALSE(server.Requests().empty());
  EXPECT_NE(HeaderValue(server.Requests().front(), "User-Agent").find("Chrome/86"), std::string::npos);
  EXPECT_EQ(HeaderValue(server.Requests().front(), "Referer"), "");
}

// The referer and header lines the engine holds for task `gid`, read back
// over its own RPC (aria2.getOption).
struct EngineTaskOptions {
  Text referer;
  std::vector<Text> header;
};

EngineTaskOptions AskEngineTaskOptions(const Text& gid) {
  JsonDocument reply;
  reply.Parse(EngineReplyText(SendEngineRequest("{\"jsonrpc\":\"2.0\",\"method\":\"aria2.getOption\",\"id\":1,"
                                                "\"params\":[" + EngineTokenParameter() + "," + QuoteJsonString(gid) +
                                                "]}")));
  EngineTaskOptions options{.referer = reply.GetText("result.referer"), .header = {}};
  // The engine joins the header lines, each ended by a line feed.
  std::istringstream lines(reply.GetText("result.header"));
  for (std::string line; std::getline(lines, line);) options.header.push_back(line);
  return options;
}

// Services whose referer or header lines carry what their resolver has just
// learned: the submission must read them after the resolver, not before
// (the state starts stale). The file addresses lead to a server that never
// answers, so every task stays in the engine to be asked about.
TEST_F(DownloadStartTest, ResolverLearnedRefererAndHeadersReachTheEngine) {
  StartEngine();
  test::SilentServer fileHost;
  const std::string hostPort = "127.0.0.1:" + std::to_string(fileHost.Port());
  env.Serve("pan.chaoxing.test", {.status = 200, .headers = {},
                                  .body = "var file = {'download': 'https://" + hostPort + "/pkg.7z',\r\n};"});
  env.Serve("feishu.zorvek.test", {.status = 200, .headers = {{"Set-Cookie", "sid=fs7; Path=/"}},
                                   .body = R"({"space_api":[")" + hostPort + R"("],"file":{"token":"boxTok"}})"});
  env.Serve("service.tezign.com", {.status = 200, .headers = {},
                                   .body = R"({"data":{"url":"http://)" + hostPort + R"(/pkg.7z"},"code":0})"});
  const struct {
    const char* service;
    const char* shareLink;
    // What the engine must hold, given the state the resolver left.
    std::function<Text()> referer;
    std::function<Text()> headerLine;
  } cases[] = {
      {"超星云", "https://pan.chaoxing.test/share/info/k3y", [&] { return "http://" + hostPort; },
       [] { return Text(kDefaultEngineHeaderText); }},
      {"飞书", "https://feishu.zorvek.test/file/boxcnAbc", [] { return Text(); },
       [] { return Text("cookie: sid=fs7"); }},
      {"muse云盘", "https://musetransfer.com/s/k3y", [] { return Text("https://musetransfer.com/"); },
       [] { return Text("cookie: transfer_device_id=") + State().museDeviceId; }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.service);
    State().serviceName = c.service;
    State().shareLink = c.shareLink;
    State().packageFileName = "游戏包.7z";
    State().resolvedReferer = "http://stale.test";
    State().feishuCookies = "stale=1";
    State().museDeviceId = "stale";
    State().gid.clear();
    OpenLocationPage();

    Click(u"按钮EX2");
    ASSERT_EQ(State().gid.size(), 16u) << State().gid;
    EngineTaskOptions held = AskEngineTaskOptions(State().gid);
    EXPECT_EQ(held.referer, c.referer());
    EXPECT_THAT(held.header, testing::Contains(c.headerLine()));
  }
  EXPECT_EQ(State().museDeviceId.size(), 10u);
  EXPECT_EQ(env.RequestsTo("service.tezign.com").at(0).Header("x-transfer-device"), State().museDeviceId);
}

// Without automatic installation the download ends in the prompt; the user
// picks an install folder and starts again, and the complete package is
// installed at once, with no resolver, submission or timer.
TEST_F(DownloadStartTest, ResolvedShareAsksForTheFolderThenInstallsTheCompletePackageAtOnce) {
  StartEngine();
  RangeFileServer server("files/pkg.zip", test::Packages().zip);
  const std::string reply = "{\"code\":0,\"data\":\"" + server.Url("/files/pkg.zip") + "\",\"msg\":\"\"}";
  env.Serve("share.zorvek.test", {.status = 200, .headers = {}, .body = reply});
  State().serviceName = "云解析";
  State().shareLink = "https://share.zorvek.test/s/k3y";
  State().packageFileName = "游戏包.zip";
  OpenLocationPage();
  controls().SetChecked("是否自动安装", false);

  Click(u"按钮EX2");
  std::vector<test::RecordedRequest> resolved = env.RequestsTo("share.zorvek.test");
  ASSERT_EQ(resolved.size(), 1u);
  EXPECT_EQ(resolved[0].method, "PUT");
  EXPECT_EQ(resolved[0].target, "/api/v3/share/download/k3y");

  ASSERT_TRUE(WaitFor([] { return controls().Visible("窗口EX2"); }, 60000)) << controls().Text("标签EX10");
  EXPECT_EQ(controls().Text("信息框_内容"), "已下载完成请您选择位置进行安装");
  EXPECT_TRUE(controls().Visible("安装错误按钮"));
  EXPECT_FALSE(controls().Visible("按钮EX1"));
  EXPECT_EQ(controls().Text("标签EX10"), "正在整合安装包");
  EXPECT_EQ(controls().Page("选择夹EX1"), 3);
  EXPECT_EQ(controls().Period("时钟1"), 0);
  EXPECT_EQ(controls().Period("时钟2"), 0);
  EXPECT_TRUE(fs::exists(DownloadedFile("游戏包.zip")));
  EXPECT_FALSE(fs::exists(DownloadedFile("游戏包.zip") + ".aria2"));

  Click(u"安装错误按钮");
  ASSERT_EQ(controls().Text("按钮EX2"), "开始安装");
  controls().SetText("安装目录", Installs());
  const Text gid = State().gid;
  Click(u"按钮EX2");
  EXPECT_EQ(controls().Page("选择夹EX1"), 4);
  ExpectPackageExtractedInto(Installs());
  EXPECT_EQ(State().gid, gid);
  EXPECT_EQ(env.RequestsTo("share.zorvek.test").size(), 1u);
  // The dialog timer is stopped once extraction is over, whether or not it
  // caught the small package's dialog in time.
  for (const char* timer : {"时钟1", "时钟2", "时钟3"}) EXPECT_EQ(controls().Period(timer), 0) << timer;
}

// Types `text` (UTF-8) into a folder edit box, as the user would.
void TypeInto(const char* box, const std::string& text) {
  auto* edit = qobject_cast<QLineEdit*>(MainWindowControls().Find(box));
  ASSERT_NE(edit, nullptr) << box;
  edit->setText(QString::fromStdString(text));
}

// Every name under `folder` that holds a "?".
std::vector<std::string> QuestionMarkNames(const std::string& folder) {
  std::vector<std::string> names;
  for (const auto& entry : fs::recursive_directory_iterator(folder)) {
    if (entry.path().filename().string().find('?') != std::string::npos) names.push_back(entry.path().string());
  }
  return names;
}

// A typed folder whose name holds a character that GBK has no form for
// would read back with "?" in its place: the download or the installation
// would go to (and make) another folder. The start button refuses it with
// the popup before anything is written: no page change, no saved folder,
// no submission, no timer, no extraction.
TEST_F(DownloadStartTest, TypedFolderWhoseNameGbkCannotHoldIsRefusedBeforeAnythingIsWritten) {
  StartEngine();
  RangeFileServer server("pkg.7z", test::Packages().sevenZip);
  State().serviceName = "直连";
  State().shareLink = server.Url("/pkg.7z");
  struct Case {
    LocationMode mode;
    const char* box;
    const char8_t* name;
  };
  const Case cases[] = {{LocationMode::kDownload, "下载目录", u8"下载😀"},
                        {LocationMode::kInstall, "安装目录", u8"安装𠀀"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.box);
    const std::string folder = folder_.Path() + test::Utf8(c.name) + "/";
    fs::create_directory(folder);
    if (c.mode == LocationMode::kInstall) {
      PlacePackage("游戏包.7z", test::Packages().sevenZip);
    } else {
      State().packageFileName = "游戏包.7z";
    }
    OpenLocationPage();
    SetLocationMode(controls(), c.mode);
    TypeInto(c.box, folder);

    Click(u"按钮EX2");
    EXPECT_EQ(controls().Page("选择夹EX1"), 2);
    EXPECT_TRUE(controls().Visible("窗口EX2"));
    EXPECT_TRUE(controls().Visible("信息框_内容"));
    EXPECT_EQ(controls().Text("信息框_内容"), "文件夹名称含有无法识别的字符，请选择其他文件夹");
    EXPECT_FALSE(DownloadConfigExists());
    EXPECT_EQ(State().gid, "");
    EXPECT_EQ(controls().Period("时钟1"), 0);
    EXPECT_EQ(controls().Period("时钟2"), 0);
    if (c.mode == LocationMode::kDownload) {
      EXPECT_EQ(controls().Text("安装目录"), "");
    }
    EXPECT_TRUE(fs::is_empty(folder));
    EXPECT_EQ(QuestionMarkNames(folder_.Path()), std::vector<std::string>{});
    controls().SetVisible("窗口EX2", false);
  }
}

// What the engine holds as the folder of task `gid` (aria2.getOption), as
// the OS names it: taken from the reply's UTF-8 as it stands, the engine
// writing each "/" as "\/".
std::string EngineTaskFolder(const Text& gid) {
  const std::string reply = EngineReplyText(SendEngineRequest(
      "{\"jsonrpc\":\"2.0\",\"method\":\"aria2.getOption\",\"id\":1,\"params\":[" + EngineTokenParameter() + "," +
      QuoteJsonString(gid) + "]}"));
  constexpr std::string_view kKey = "\"dir\":\"";
  const std::size_t start = reply.find(kKey);
  if (start == std::string::npos) return {};
  std::string folder = reply.substr(start + kKey.size(), reply.find('"', start + kKey.size()) - start - kKey.size());
  for (std::size_t at; (at = folder.find("\\/")) != std::string::npos;) folder.erase(at, 1);
  return folder;
}

// Every name below `folder`, in order.
std::vector<std::string> NamesBelow(const std::string& folder) {
  std::vector<std::string> names;
  for (const auto& entry : fs::recursive_directory_iterator(folder)) names.push_back(entry.path().string());
  std::sort(names.begin(), names.end());
  return names;
}

// A folder typed as users type it (without its trailing "/", from "~") is
// made into one folder, which the engine is given, the installer looks in,
// the install folder is filled with and the settings file keeps. The file
// addresses lead to a server that never answers, so every task stays in the
// engine to be asked about.
TEST_F(DownloadStartTest, TypedDownloadFolderIsOneFolderForEngineInstallerAndSettings) {
  test::ScopedEnvironment environment;
  environment.Set("HOME", folder_.Path() + "home");
  StartEngine();
  test::SilentServer fileHost;
  State().serviceName = "直连";
  State().shareLink = "http://127.0.0.1:" + std::to_string(fileHost.Port()) + "/pkg.7z";
  State().packageFileName = "游戏包.7z";
  const std::string games = folder_.Path() + test::Utf8(u8"游戏 下载");
  const std::string homeGames = folder_.Path() + test::Utf8(u8"home/游戏 下载");
  fs::create_directories(games);
  fs::create_directories(homeGames);
  const struct {
    std::string typed;   // UTF-8
    std::string folder;  // UTF-8, what is used
  } cases[] = {
      {games, games + "/"},
      {games + "/", games + "/"},
      {test::Utf8(u8"~/游戏 下载"), homeGames + "/"},
      {test::Utf8(u8"~/游戏 下载/"), homeGames + "/"},
      {"~", folder_.Path() + "home/"},
      // 運 is DF 5C in GBK: its trail byte is a "\" that is none.
      {folder_.Path() + test::Utf8(u8"運行"), folder_.Path() + test::Utf8(u8"運行/")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    const Text folder = platform::GbkFromNative(c.folder);
    State().gid.clear();
    OpenLocationPage();
    controls().SetText("安装目录", "");
    TypeInto("下载目录", c.typed);

    Click(u"按钮EX2");
    EXPECT_EQ(controls().Page("选择夹EX1"), 3);
    ASSERT_EQ(State().gid.size(), 16u) << State().gid;
    EXPECT_EQ(EngineTaskFolder(State().gid), c.folder);  // as the OS names it
    EXPECT_EQ(PackagePath(MainWindowInstallation()), folder + "游戏包.7z");
    EXPECT_EQ(ReadSavedDownloadFolder(), folder);
    EXPECT_EQ(controls().Text("安装目录"), folder);
    EXPECT_TRUE(fs::is_directory(c.folder));
  }
}

// A disk of its own on a folder, holding `file` and then made read-only;
// taken away again at the end.
class ReadOnlyDisk {
 public:
  ~ReadOnlyDisk() {
    if (!folder_.empty()) ::umount2(folder_.c_str(), MNT_DETACH);
  }
  // False, with the reason in `error`, where the system lets no disk be mounted.
  bool Mount(const std::string& folder, const std::string& file, const std::string& content) {
    constexpr unsigned long kFlags = MS_NOSUID | MS_NODEV | MS_NOEXEC;
    if (::mount("tmpfs", folder.c_str(), "tmpfs", kFlags, "size=1m,mode=0755") != 0) {
      error = std::strerror(errno);
      return false;
    }
    folder_ = folder;
    test::WriteFile(folder + "/" + file, content);
    if (::mount(nullptr, folder.c_str(), nullptr, MS_REMOUNT | MS_RDONLY | kFlags, nullptr) == 0) return true;
    error = std::strerror(errno);
    return false;
  }
  std::string error;

 private:
  std::string folder_;
};

// A typed folder that names no sure folder, or one that no file can be made
// in, is refused on the location page with a text that says why, naming the
// folder it cannot write: no page change, no saved folder, no submission, no
// timer, no folder made anywhere.
TEST_F(DownloadStartTest, RefusedDownloadFolderIsSaidOnTheLocationPageWithNothingMadeOrDownloaded) {
  State().serviceName = "直连";
  State().shareLink = "http://127.0.0.1:1/pkg.7z";
  State().packageFileName = "游戏包.7z";
  const std::string games = folder_.Path() + test::Utf8(u8"游戏 下载");
  fs::create_directories(games);
  const std::string readOnly = folder_.Path() + test::Utf8(u8"只读");
  fs::create_directories(readOnly);
  ReadOnlyDisk disk;
  const bool mounted = disk.Mount(readOnly, "tiny.zip", kTinyZip);
  const std::string longName = folder_.Path() + std::string(NAME_MAX + 1, 'n') + "/";
  std::string deep = folder_.Path();
  while (deep.size() <= PATH_MAX) deep += std::string(200, 'd') + "/";

  const std::string notAbsolute = "下载目录须是以“/”或“~/”开头的完整路径，请重新填写";
  const std::string backslash = "下载目录不能含有“\\”，文件夹之间请用“/”分隔";
  auto unwritable = [](const std::string& folder) {
    return "无法在下载目录“" + platform::GbkFromNative(folder) + "”中写入文件，请选择其他文件夹";
  };
  struct Case {
    std::string typed;  // UTF-8
    std::string text;   // GBK
  };
  std::vector<Case> cases = {
      {games + "\\", backslash},
      {folder_.Path() + test::Utf8(u8"游戏\\下载/"), backslash},
      {test::Utf8(u8"我的游戏/"), notAbsolute},
      {test::Utf8(u8"~其他人/游戏/"), notAbsolute},
      {"", notAbsolute},
      {longName, unwritable(longName)},
      {deep, unwritable(deep)},
      // Nobody, root included, makes a file or folder in /proc.
      {"/proc", unwritable("/proc/")},
      {test::Utf8(u8"/proc/游戏/"), unwritable(test::Utf8(u8"/proc/游戏/"))},
  };
  if (mounted) {
    cases.push_back({readOnly, unwritable(readOnly + "/")});
    cases.push_back({readOnly + test::Utf8(u8"/游戏"), unwritable(readOnly + test::Utf8(u8"/游戏/"))});
  }
  const std::vector<std::string> before = NamesBelow(folder_.Path());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed.substr(0, 300));
    OpenLocationPage();
    controls().SetVisible("窗口EX2", false);
    controls().SetText("安装目录", "");
    TypeInto("下载目录", c.typed);

    Click(u"按钮EX2");
    EXPECT_EQ(controls().Page("选择夹EX1"), 2);
    EXPECT_TRUE(controls().Visible("窗口EX2"));
    EXPECT_TRUE(controls().Visible("信息框_内容"));
    EXPECT_EQ(controls().Text("信息框_内容"), c.text);
    EXPECT_FALSE(DownloadConfigExists());
    EXPECT_EQ(controls().Text("安装目录"), "");
    EXPECT_EQ(controls().Period("时钟1"), 0);
    EXPECT_EQ(controls().Period("时钟2"), 0);
    EXPECT_EQ(NamesBelow(folder_.Path()), before);
  }
  if (!mounted) GTEST_SKIP() << "no read-only disk could be mounted: " << disk.error;

  // A complete package is only read: it installs from a read-only disk.
  State().packageFileName = "tiny.zip";
  OpenLocationPage();
  TypeInto("下载目录", readOnly);
  controls().SetText("安装目录", Installs());
  Click(u"按钮EX2");
  EXPECT_EQ(controls().Page("选择夹EX1"), 4);
  EXPECT_EQ(test::ReadFile(Installs() + "a.txt"), "hi");
}

// A package so small that extraction is over before the dialog timer first
// fires: the timer must not go on ticking every millisecond afterwards.
TEST_F(DownloadStartTest, TinyCompletePackageLeavesNoDialogTimerRunning) {
  PlacePackage("tiny.zip", kTinyZip);
  OpenLocationPage();
  controls().SetText("安装目录", Installs());

  Click(u"按钮EX2");
  EXPECT_EQ(controls().Page("选择夹EX1"), 4);
  EXPECT_EQ(test::ReadFile(Installs() + "a.txt"), "hi");
  EXPECT_EQ(controls().Period("时钟3"), 0);
}

// A complete package the archiver cannot read: the failure popup, the
// package handed to the shell, and the window stays in its installing state.
TEST_F(DownloadStartTest, UnreadablePackageEndsInTheFailurePopup) {
  PlacePackage("坏包.7z", "这不是压缩包");
  OpenLocationPage();
  controls().SetText("安装目录", Installs());
  controls().SetVisible("安装错误按钮", false);

  Click(u"按钮EX2");
  EXPECT_EQ(controls().Page("选择夹EX1"), 3);
  EXPECT_EQ(controls().Text("MainWindow"), "正在安装");
  EXPECT_EQ(controls().Text("标签EX10"), "安装失败了请手动解压吧");
  EXPECT_EQ(controls().Text("编辑框EX2"), "安装失败了请手动解压吧");
  for (const char* shown : {"窗口EX2", "安装错误按钮", "安装目录", "编辑框EX2"}) {
    EXPECT_TRUE(controls().Visible(shown)) << shown;
  }
  const char* const hidden[] = {"信息框_内容", "进度条EX1", "分组框EX2", "标签EX6", "信息框_内容1", "是否自动安装"};
  for (const char* name : hidden) EXPECT_FALSE(controls().Visible(name)) << name;
  EXPECT_EQ(MusicBoxStateFlag(), 1);
  EXPECT_EQ(music.calls, std::vector<std::string>{"pause"});
  EXPECT_EQ(env.shellOpen.opened, std::vector<std::string>{Downloads() + "坏包.7z"});
  EXPECT_TRUE(fs::exists(DownloadedFile("坏包.7z")));
  EXPECT_EQ(controls().Period("时钟3"), 0);
}

// Not enough room in the install folder: the popup moves down to leave the
// status line readable and offers the folder box to pick another.
TEST_F(DownloadStartTest, NotEnoughSpacePopupOnTheMainWindow) {
  controls().SetTop("窗口EX2", 226);
  controls().SetVisible("安装错误按钮", false);
  controls().SetVisible("编辑框EX2", true);
  MainWindowInstallation().ShowNotEnoughSpace("需要更多", "剩余空间不足，请更换安装位置");
  EXPECT_EQ(controls().Find("窗口EX2")->property("geometry").toRect().top(), 207);
  for (const char* shown : {"窗口EX2", "安装错误按钮", "安装目录", "信息框_内容"}) {
    EXPECT_TRUE(controls().Visible(shown)) << shown;
  }
  for (const char* hidden : {"按钮EX1", "编辑框EX2"}) EXPECT_FALSE(controls().Visible(hidden)) << hidden;
  EXPECT_EQ(controls().Text("信息框_内容"), "需要更多");
  EXPECT_EQ(controls().Text("标签EX10"), "剩余空间不足，请更换安装位置");
}

// A package whose name ends in "rar" is not extracted: the shell gets it,
// the user is told, the music file goes and the program ends: the window
// goes first, then the engine, which has ended and been reaped by the end.
TEST_F(DownloadStartTest, CompleteRarPackageIsHandedToTheShellAndEndsTheProgram) {
  StartEngine();
  test::WriteFile(env.AppData() + "datatemp/Bgm.mp3", "mp3");
  PlacePackage("游戏.rar", "Rar!");
  OpenLocationPage();

  Click(u"按钮EX2");
  EXPECT_EQ(env.shellOpen.opened, std::vector<std::string>{Downloads() + "游戏.rar"});
  ASSERT_EQ(env.messageBox.shown.size(), 1u);
  EXPECT_EQ(env.messageBox.shown[0].text, "rar安装失败了请手动解压吧！");
  EXPECT_EQ(env.messageBox.shown[0].caption, "信息：");
  EXPECT_EQ(env.programEnd.codes, std::vector<int>{0});
  EXPECT_EQ(music.calls, std::vector<std::string>{"stop"});
  EXPECT_FALSE(fs::exists(env.AppData() + "datatemp/Bgm.mp3"));
  EXPECT_TRUE(fs::exists(DownloadedFile("游戏.rar")));
  EXPECT_EQ(controls().Period("时钟1"), 0);
  EXPECT_EQ(controls().Period("时钟2"), 0);
  EXPECT_FALSE(controls().Window()->isVisible());
  EXPECT_TRUE(test::ProcessesRunning(env.AppData() + "datatemp/aria2c").empty());
  EXPECT_TRUE(test::ZombieChildren().empty());
}

// The engine's answers listing every task it holds, active, waiting or
// ended, by id, one a line.
std::string EngineTaskLists() {
  const std::pair<const char*, const char*> lists[] = {
      {"aria2.tellActive", ""}, {"aria2.tellWaiting", "0,1000,"}, {"aria2.tellStopped", "0,1000,"}};
  std::string answers;
  for (const auto& [method, range] : lists) {
    answers += EngineReplyText(SendEngineRequest(std::string("{\"jsonrpc\":\"2.0\",\"method\":\"") + method +
                                                 "\",\"id\":1,\"params\":[" + EngineTokenParameter() + "," +
                                                 range + "[\"gid\"]]}")) +
               "\n";
  }
  return answers;
}

// A link that the engine may not download, from the operator's document or
// from a service's answer, ends the download at once as one that gave
// nothing does: the operator's page and the failure text, no timer, and no
// task in the engine. The ftp and RPC links would each have made one.
TEST_F(DownloadStartTest, LinkThatIsNoHttpDownloadFailsAtOnceWithoutReachingTheEngine) {
  StartEngine();
  test::SilentServer ftpHost;
  env.Serve("share.zorvek.test", {.status = 200, .headers = {},
                                  .body = R"({"code":0,"data":"file:///etc/passwd","msg":""})"});
  const std::pair<const char*, std::string> cases[] = {
      {"直连", "ftp://127.0.0.1:" + std::to_string(ftpHost.Port()) + "/pkg.7z"},
      {"直连", "http://localhost:" + State().rpcPort + "/jsonrpc?method=aria2.getVersion"},
      {"云解析", "https://share.zorvek.test/s/k3y"},
  };
  for (const auto& [service, shareLink] : cases) {
    SCOPED_TRACE(shareLink);
    State().serviceName = service;
    State().shareLink = shareLink;
    State().packageFileName = "游戏包.7z";
    State().documentId = "doc-0123456789";
    State().gid = "earlier-task";
    env.shellOpen.opened.clear();
    OpenLocationPage();

    Click(u"按钮EX2");
    EXPECT_EQ(controls().Page("选择夹EX1"), 3);
    EXPECT_EQ(controls().Text("标签EX10"), "下载失败请重试或官网下载");
    EXPECT_EQ(controls().Text("编辑框EX2"),
              "错误ID后8位：23456789\r\n地址ID后10位：" + shareLink.substr(shareLink.size() - 10) +
                  "\r\n提示：请联系管理员");
    EXPECT_TRUE(controls().Visible("窗口EX2"));
    EXPECT_EQ(env.shellOpen.opened, std::vector<std::string>{State().officialSiteUrl});
    EXPECT_EQ(State().gid, "");
    EXPECT_EQ(controls().Period("时钟1"), 0);
    EXPECT_EQ(controls().Period("时钟2"), 0);
    // Three answers, each an empty list.
    const std::string lists = EngineTaskLists();
    EXPECT_EQ(lists, "{\"id\":1,\"jsonrpc\":\"2.0\",\"result\":[]}\n"
                     "{\"id\":1,\"jsonrpc\":\"2.0\",\"result\":[]}\n"
                     "{\"id\":1,\"jsonrpc\":\"2.0\",\"result\":[]}\n");
    controls().SetVisible("窗口EX2", false);
  }
}

// An install folder already chosen stays; a name that names no service
// submits nothing and keeps the old task id, yet the timers start.
TEST_F(DownloadStartTest, UnknownServiceSubmitsNothingButArmsTheTimers) {
  for (const char* service : {"不存在的盘", ""}) {
    SCOPED_TRACE(service);
    State().serviceName = service;
    State().gid = "earlier-task";
    State().packageFileName = "游戏包.7z";
    OpenLocationPage();
    controls().SetText("安装目录", Installs());
    controls().SetPeriod("时钟1", 0);
    controls().SetPeriod("时钟2", 0);

    Click(u"按钮EX2");
    EXPECT_EQ(State().gid, "earlier-task");
    EXPECT_EQ(controls().Page("选择夹EX1"), 3);
    EXPECT_EQ(controls().Text("安装目录"), Installs());
    EXPECT_EQ(controls().Period("时钟1"), 1000);
    EXPECT_EQ(controls().Period("时钟2"), 15000);
  }
}

// A share that the server does not have: the task fails, the display stops
// after one more update, and nothing pops up.
TEST_F(DownloadStartTest, MissingFileStopsTheProgressSilently) {
  StartEngine();
  RangeFileServer server("pkg.7z", test::Packages().sevenZip);
  State().serviceName = "直连";
  State().shareLink = server.Url("/missing.7z");
  State().packageFileName = "游戏包.7z";
  OpenLocationPage();

  Click(u"按钮EX2");
  ASSERT_TRUE(WaitFor([] { return controls().Period("时钟1") == 0; }, 30000));
  EXPECT_EQ(controls().Text("标签EX6"), "0Byte/0Byte 剩余：0:0:0 速度：0Byte");
  EXPECT_EQ(controls().Text("MainWindow"), "已下载0%");
  EXPECT_FALSE(controls().Visible("窗口EX2"));
  EXPECT_TRUE(env.messageBox.shown.empty());
  EXPECT_EQ(controls().Page("选择夹EX1"), 3);
}

// The archiver's owner is the main window as the window search knows it.
TEST_F(DownloadStartTest, InstallationOwnerIsTheMainWindowsTopHandle) {
  controls().SetText("MainWindow", "正在安装");
  const WindowHandle handle = MainWindowInstallation().MainWindowHandle();
  EXPECT_NE(handle, 0u);
  EXPECT_EQ(handle, FindWindowByTitle("正在安装"));
}

}  // namespace
}  // namespace zorvek
