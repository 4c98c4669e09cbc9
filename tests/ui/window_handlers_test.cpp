// The window handlers on the real main window: clicks on its widgets, with
// the folder chooser, music and transition replaced and a working folder of
// the test's own.
#include "ui/window_handlers.h"

#include <QCheckBox>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QWindow>
#include <gtest/gtest.h>

#include <filesystem>

#include "app/startup_fixture.h"
#include "engine/engine_harness.h"
#include "platform/paths.h"
#include "state/program_state.h"
#include "support/utf8.h"
#include "ui/loading_window.h"
#include "ui/main_window.h"
#include "ui/modal_dialog.h"
#include "ui/qt_test_app.h"
#include "ui/ui_service_fakes.h"

namespace zorvek {
namespace {

namespace fs = std::filesystem;
using platform::ScopedServiceReplacement;

class WindowHandlersTest : public ::testing::Test {
 protected:
  void SetUp() override {
    test::EnsureQtApplication();
    OpenWindow();
  }
  // A fresh main window with every handler bound once.
  void OpenWindow() {
    MainWindowEvents().Clear();
    LoadingWindowEvents().Clear();
    RegisterWindowHandlers();
    window_ = CreateMainWindow();
    ASSERT_TRUE(window_);
    window_->setAttribute(Qt::WA_DeleteOnClose);
    MainWindowControls().Attach(window_);
    MainWindowEvents().BindTo(MainWindowControls());
    window_->show();
  }
  void TearDown() override {
    MainWindowEvents().Clear();
    LoadingWindowEvents().Clear();
    delete window_.data();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }

  template <class Widget>
  Widget* Get(const char16_t* name) {
    return window_->findChild<Widget*>(QString::fromUtf16(name));
  }
  void Click(const char16_t* name) { QTest::mouseClick(Get<QWidget>(name), Qt::LeftButton); }
  void ShowPage(int page) { controls().SetPage("选择夹EX1", page); }
  static platform::WindowControls& controls() { return MainWindowControls(); }
  std::string Work(const std::string& name) const { return env.AppData() + "datatemp/" + name; }
  static void Destroyed() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

  test::StartupEnvironment env;
  test::AnsweringFolderChooser chooser;
  test::RecordingMusic music;
  test::RecordingTransition transition;
  ScopedServiceReplacement<platform::FolderChooserService> useChooser_{chooser};
  ScopedServiceReplacement<platform::MusicPlayerService> useMusic_{music};
  ScopedServiceReplacement<platform::TransitionService> useTransition_{transition};
  QPointer<QWidget> window_;
};

TEST_F(WindowHandlersTest, LocationPageOffersTheSavedFolderOrTheProgramFolder) {
  struct Case {
    const char16_t* opener;
    std::string ini;  // empty: no settings file
    Text expected;
  };
  const Case cases[] = {
      {u"按钮EX10", "", platform::ProgramFolder()},
      {u"标签EX2", "[配置]\r\n下载目录=/srv/下载/\r\n", "/srv/下载/"},
      // A file without the key gives an empty folder, not the program's.
      {u"按钮EX10", "[配置]\r\n其他=1\r\n", ""},
  };
  for (const Case& c : cases) {
    fs::remove_all(env.AppData() + "datatemp");
    if (!c.ini.empty()) {
      fs::create_directories(env.AppData() + "datatemp");
      test::WriteFile(Work("downloadconfig.ini"), c.ini);
    }
    controls().SetText("下载目录", "stale");
    ShowPage(1);
    Click(c.opener);
    EXPECT_EQ(controls().Page("选择夹EX1"), 2);
    EXPECT_EQ(controls().Text("下载目录"), c.expected) << c.ini;
    Click(u"按钮EX4");
    EXPECT_EQ(controls().Page("选择夹EX1"), 1);
  }
}

TEST_F(WindowHandlersTest, BrowseEndsBothFoldersWithSlashAndRefusesAnEmptyChoice) {
  ShowPage(2);
  chooser.answers = {QStringLiteral("/srv/游戏"), QStringLiteral("/"), QString()};
  Click(u"按钮EX3");
  EXPECT_EQ(controls().Text("下载目录"), "/srv/游戏/");
  Click(u"按钮EX3");
  EXPECT_EQ(controls().Text("下载目录"), "/");  // a root keeps its one slash
  EXPECT_FALSE(controls().Visible("窗口EX2"));

  // Cancelled: the folder is empty, the popup says so, no start button.
  Click(u"按钮EX3");
  EXPECT_EQ(controls().Text("下载目录"), "");
  EXPECT_TRUE(controls().Visible("窗口EX2"));
  EXPECT_TRUE(controls().Visible("信息框_内容"));
  EXPECT_EQ(controls().Text("信息框_内容"), "目录无效");
  EXPECT_FALSE(controls().Visible("按钮EX2"));
  EXPECT_EQ(chooser.titles, std::vector<std::string>(3, "选择下载目录"));

  // In install mode the install folder is chosen; the hidden download
  // folder still gets its slash, and the button comes back.
  controls().SetText("下载目录", "/data/dl");
  controls().SetText("按钮EX2", "开始安装");
  chooser.answers = {QStringLiteral("/opt/游戏")};
  Click(u"按钮EX3");
  EXPECT_EQ(chooser.titles.back(), "选择安装目录");
  EXPECT_EQ(controls().Text("安装目录"), "/opt/游戏/");
  EXPECT_EQ(controls().Text("下载目录"), "/data/dl/");
  EXPECT_TRUE(controls().Visible("按钮EX2"));
}

// A real folder whose name holds a character that GBK has no form for (an
// emoji, a CJK Extension B ideograph) would read back with "?" in its
// place: another folder. It is never taken; the popup says why, also when
// the popup last carried neither "已阅" button (the completion prompt, then
// the switch to install mode).
TEST_F(WindowHandlersTest, BrowseRefusesAFolderWhoseNameGbkCannotHold) {
  test::TempFolder disk;
  struct Case {
    const char* box;
    const char8_t* name;
  };
  const Case cases[] = {{"下载目录", u8"游戏😀"}, {"安装目录", u8"𠀀库"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.box);
    const std::string folder = disk.Path() + test::Utf8(c.name);
    fs::create_directory(folder);
    if (std::string_view(c.box) == "安装目录") {
      controls().SetVisible("窗口EX2", true);
      controls().SetVisible("按钮EX1", false);
      controls().SetVisible("安装错误按钮", true);
      Click(u"安装错误按钮");
    }
    ShowPage(2);
    controls().SetText(c.box, "/srv/游戏/");
    chooser.answers = {QString::fromStdString(folder)};

    Click(u"按钮EX3");
    EXPECT_EQ(controls().Text(c.box), "");
    EXPECT_FALSE(controls().Visible("按钮EX2"));
    EXPECT_TRUE(controls().Visible("窗口EX2"));
    EXPECT_TRUE(controls().Visible("信息框_内容"));
    EXPECT_EQ(controls().Text("信息框_内容"), "文件夹名称含有无法识别的字符，请选择其他文件夹");
    EXPECT_TRUE(controls().Visible("按钮EX1"));
    Click(u"按钮EX1");
    EXPECT_FALSE(controls().Visible("窗口EX2"));
  }
}

// A refused folder is said on the panel with its closing "已阅", also in
// install mode, reached from the completion prompt whose own "已阅" is gone
// by then; a usable folder chosen next takes the panel away.
TEST_F(WindowHandlersTest, AFolderRefusalCanBeClosedAndGoesWithAUsableFolder) {
  test::TempFolder disk;
  const std::string unusable = disk.Path() + test::Utf8(u8"游戏😀");
  fs::create_directory(unusable);
  struct Case {
    bool install;
    QString refused;  // empty: the chooser cancelled
  };
  const Case cases[] = {{false, QString()}, {true, QString()}, {true, QString::fromStdString(unusable)}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.install * 10 + !c.refused.isEmpty());
    if (c.install) {
      ShowPage(3);
      controls().SetVisible("窗口EX2", true);
      controls().SetVisible("按钮EX1", false);
      controls().SetVisible("安装错误按钮", true);
      Click(u"安装错误按钮");
    }
    ShowPage(2);
    const char* box = c.install ? "安装目录" : "下载目录";
    chooser.answers = {c.refused, QStringLiteral("/srv/游戏"), QString()};

    Click(u"按钮EX3");
    EXPECT_TRUE(controls().Visible("窗口EX2"));
    EXPECT_TRUE(controls().Visible("信息框_内容"));
    EXPECT_FALSE(controls().Visible("编辑框EX2"));
    EXPECT_TRUE(controls().Visible("按钮EX1"));
    EXPECT_FALSE(controls().Visible("安装错误按钮"));
    EXPECT_FALSE(controls().Visible("按钮EX2"));

    Click(u"按钮EX3");
    EXPECT_EQ(controls().Text(box), "/srv/游戏/");
    EXPECT_FALSE(controls().Visible("窗口EX2"));
    EXPECT_TRUE(controls().Visible("按钮EX2"));

    Click(u"按钮EX3");
    EXPECT_TRUE(controls().Visible("窗口EX2"));
    Click(u"按钮EX1");
    EXPECT_FALSE(controls().Visible("窗口EX2"));
  }
}

// The real chooser belongs to the main window: it opens over it and the
// window manager keeps it with it.
TEST_F(WindowHandlersTest, TheFolderChooserBelongsToTheMainWindow) {
  ScopedServiceReplacement<platform::FolderChooserService> useReal{
      platform::Seam<platform::FolderChooserService>::Real()};
  ShowPage(2);
  QWidget* parent = nullptr;
  QWindow* transientParent = nullptr;
  test::HandleNextModal([&] { Click(u"按钮EX3"); },
                        [&](QWidget* dialog) {
                          parent = dialog->parentWidget();
                          transientParent = dialog->windowHandle()->transientParent();
                          dialog->close();
                        });
  EXPECT_EQ(parent, window_.data());
  EXPECT_EQ(transientParent, window_->windowHandle());
  EXPECT_EQ(controls().Text("信息框_内容"), "目录无效");  // closed: as cancelled
}

TEST_F(WindowHandlersTest, AnnouncementAndPopupButtons) {
  State().announcement = "第一行\r\n第二行\r\n";
  Click(u"标签EX1");
  EXPECT_TRUE(controls().Visible("窗口EX2"));
  EXPECT_EQ(controls().Text("信息框_内容"), "第一行\r\n第二行\r\n");
  Click(u"按钮EX1");
  EXPECT_FALSE(controls().Visible("窗口EX2"));

  // Over the completion prompt, the page-2 label brings back the plain button.
  controls().SetVisible("按钮EX1", false);
  controls().SetVisible("安装错误按钮", true);
  ShowPage(2);
  Click(u"标签EX7");
  EXPECT_TRUE(controls().Visible("窗口EX2"));
  EXPECT_TRUE(controls().Visible("按钮EX1"));
  EXPECT_FALSE(controls().Visible("安装错误按钮"));
}

TEST_F(WindowHandlersTest, InstallErrorButtonSwitchesTheLocationPageToInstallMode) {
  ShowPage(3);
  controls().SetVisible("窗口EX2", true);
  controls().SetVisible("按钮EX1", false);
  controls().SetVisible("安装错误按钮", true);
  Click(u"安装错误按钮");
  EXPECT_FALSE(controls().Visible("窗口EX2"));
  EXPECT_FALSE(controls().Visible("安装错误按钮"));
  EXPECT_EQ(controls().Page("选择夹EX1"), 2);
  EXPECT_EQ(controls().Text("标签EX3"), "安装位置：");
  EXPECT_EQ(controls().Text("按钮EX2"), "开始安装");
  EXPECT_TRUE(controls().Visible("安装目录"));
  EXPECT_FALSE(controls().Visible("下载目录"));
}

TEST_F(WindowHandlersTest, MusicSwitchAndMinimise) {
  Click(u"选择框EX4");
  Click(u"选择框EX4");
  EXPECT_EQ(music.calls, (std::vector<std::string>{"pause", "resume"}));
  Click(u"按钮_最小化");
  EXPECT_TRUE(window_->isMinimized());
}

// Closing mid-download keeps what a resumed download needs; only the
// finished page clears the working folder.
TEST_F(WindowHandlersTest, CloseStopsMusicAndClearsTheFolderOnlyWhenFinished) {
  struct Case {
    int page;
    bool musicConfigured;
    bool folderKept;
  };
  const Case cases[] = {{3, true, true}, {3, false, true}, {4, true, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.page * 10 + c.musicConfigured);
    if (!window_) OpenWindow();
    music.calls.clear();
    transition.modes.clear();
    fs::create_directories(env.AppData() + "datatemp");
    for (const char* name : {"Bgm.mp3", "ZorvekClient.7z", "ZorvekClient.7z.aria2"}) test::WriteFile(Work(name), "x");
    controls().SetVisible("选择框EX4", c.musicConfigured);
    controls().SetPeriod("时钟1", 1000);
    QTimer* progress = window_->findChild<QTimer*>(QStringLiteral(u"时钟1"));
    ShowPage(c.page);

    Click(u"按钮_关闭");
    EXPECT_FALSE(progress->isActive());
    Destroyed();
    EXPECT_TRUE(window_.isNull());
    EXPECT_EQ(transition.modes, std::vector<int>{platform::kTransitionOut});
    EXPECT_EQ(music.calls, c.musicConfigured ? std::vector<std::string>{"stop"} : std::vector<std::string>{});
    EXPECT_EQ(fs::exists(Work("Bgm.mp3")), c.folderKept && !c.musicConfigured);
    EXPECT_EQ(fs::exists(Work("ZorvekClient.7z.aria2")), c.folderKept);
    EXPECT_EQ(fs::exists(env.AppData() + "datatemp"), c.folderKept);
  }
}

// The launched program writes the folder it was started in.
TEST_F(WindowHandlersTest, LaunchStartsTheInstalledProgramInItsFolderAndCloses) {
  struct Case {
    Text folderName;
    std::string expectedFolder;
  };
  const std::string install = env.AppData() + "install dir/";
  const Case cases[] = {{"", install}, {"Game Dir", install + "Game Dir"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.folderName);
    if (!window_) OpenWindow();
    fs::create_directories(c.expectedFolder);
    const std::string program = c.expectedFolder + (c.folderName.empty() ? "" : "/") + "start game.sh";
    test::WriteFile(program, "#!/bin/sh\npwd > started.txt\n");
    fs::permissions(program, fs::perms::owner_all);
    State().installFolderName = c.folderName;
    State().mainProgramName = "start game.sh";
    controls().SetText("安装目录", install);
    ShowPage(4);

    Click(u"按钮EX6");
    Destroyed();
    EXPECT_TRUE(window_.isNull());
    EXPECT_EQ(transition.modes.back(), platform::kTransitionOut);
    const std::string marker = c.expectedFolder + "/started.txt";
    // The game runs on its own: wait until it has written its whole line.
    std::string started;
    ASSERT_TRUE(QTest::qWaitFor([&] { return (started = test::ReadFile(marker)).find('\n') != std::string::npos; },
                                10000))
        << started;
    EXPECT_TRUE(fs::equivalent(started.substr(0, started.find('\n')), c.expectedFolder)) << started;
  }
}

}  // namespace
}  // namespace zorvek
