// The program's start as the user sees it: the main window waits behind the
// loading window while the start-up worker runs (real engine, local
// document, picture and music hosts), then is dressed and shown; and the
// loading window's time-out.
#include <QBuffer>
#include <QCursor>
#include <QImage>
#include <QPixmap>
#include <QTimer>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

#include <filesystem>

#include "program_entry.h"
#include "app/startup_fixture.h"
#include "engine/engine_harness.h"
#include "engine/engine_process.h"
#include "platform/qt/window_controls.h"
#include "state/program_state.h"
#include "support/utf8.h"
#include "ui/loading_window.h"
#include "ui/main_window.h"
#include "ui/qt_test_app.h"
#include "ui/ui_service_fakes.h"
#include "ui/window_handlers.h"
#include "ui/window_shadow.h"

namespace zorvek {
namespace {

namespace fs = std::filesystem;
using platform::ControlEvent;
using platform::ScopedServiceReplacement;

std::string PngOf(int width, int height) {
  QImage image(width, height, QImage::Format_ARGB32);
  image.fill(Qt::darkCyan);
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "PNG");
  return bytes.toStdString();
}

class StartupWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    test::EnsureQtApplication();
    MainWindowEvents().Clear();
    LoadingWindowEvents().Clear();
  }
  void TearDown() override {
    MainWindowEvents().Clear();
    LoadingWindowEvents().Clear();
    if (QWidget* window = MainWindowControls().Window()) delete window;
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }

  test::StartupEnvironment env;
  test::RecordingMusic music;
  test::RecordingTransition transition;
  ScopedServiceReplacement<platform::MusicPlayerService> useMusic_{music};
  ScopedServiceReplacement<platform::TransitionService> useTransition_{transition};
};

TEST_F(StartupWindowTest, MainWindowWaitsForStartUpThenIsDressedAndShown) {
  env.Serve("docs.qq.com", {.status = 200, .headers = {},
                            .body = test::Utf8(u8"img：【https://pic.example/bg.png】Bgm：【默认】"
                                             u8"公告内容：【今日开服。】公告自动展开：【是】")});
  env.Serve("pic.example", {.status = 200, .headers = {}, .body = PngOf(8, 6)});
  env.Serve("music.163.com", {.status = 200, .headers = {}, .body = "ID3-SONG"});

  RegisterWindowHandlers();
  LoadMainWindow();

  platform::WindowControls& controls = MainWindowControls();
  QWidget* window = controls.Window();
  ASSERT_NE(window, nullptr);
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_FALSE(LoadingWindowControls().Exists());
  EXPECT_TRUE(env.messageBox.shown.empty());  // no time-out

  // What the worker wrote while the main window waited.
  EXPECT_EQ(controls.Text(kMainWindowName), "Zorvek示例客户端 高速下载安装");
  QPixmap background = controls.Find("窗口EX1")->property(platform::kPictureProperty).value<QPixmap>();
  EXPECT_EQ(background.size(), QSize(8, 6));
  EXPECT_TRUE(controls.Visible("窗口EX2"));
  EXPECT_EQ(controls.Text("信息框_内容"), "今日开服\r\n");
  EXPECT_TRUE(controls.Visible("选择框EX4"));

  // What the created handler did after the wait.
  EXPECT_TRUE(window->isVisible());
  EXPECT_EQ(transition.modes, std::vector<int>{platform::kTransitionIn});
  EXPECT_EQ(qobject_cast<QWidget*>(controls.Find("按钮EX10"))->cursor().shape(), Qt::PointingHandCursor);
  EXPECT_EQ(qobject_cast<QWidget*>(controls.Find("标签EX2"))->cursor().shape(), Qt::PointingHandCursor);
  ShadowWindow* shadow = FindShadowWindow(window);
  ASSERT_NE(shadow, nullptr);
  EXPECT_EQ(shadow->Colour(), 5u);
  EXPECT_EQ(shadow->Size(), kDefaultShadowSize);
  const std::string song = env.AppData() + "datatemp/Bgm.mp3";
  EXPECT_EQ(music.calls, std::vector<std::string>{"play " + song + " -1"});
  EXPECT_TRUE(fs::exists(song));

  // Closing on the start page stops the music, deletes it, keeps the folder.
  QTest::mouseClick(qobject_cast<QWidget*>(controls.Find("按钮_关闭")), Qt::LeftButton);
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_FALSE(controls.Exists());
  EXPECT_EQ(music.calls.back(), "stop");
  EXPECT_FALSE(fs::exists(song));
  EXPECT_TRUE(fs::exists(env.AppData() + "datatemp/aria2c"));
}

// The whole program, twice in a row in the same working folder: it starts,
// the user closes it as soon as the main window shows, and it is started
// again at once. The first run's end waited for its engine, so the second
// engine gets the same port and answers.
TEST_F(StartupWindowTest, ClosedAndStartedAgainAtOnceTheEngineStartsAgain) {
  env.samePortsEveryLaunch = true;
  // Should start-up give up, it still lets the main window through.
  env.programEnd.onEnd = [] { LoadingWindowControls().Destroy(); };
  QTimer closeWhenShown;
  QObject::connect(&closeWhenShown, &QTimer::timeout, [] {
    platform::WindowControls& controls = MainWindowControls();
    if (LoadingWindowControls().Exists() || !controls.Exists() || !controls.Window()->isVisible()) return;
    QTest::mouseClick(qobject_cast<QWidget*>(controls.Find("按钮_关闭")), Qt::LeftButton);
  });
  closeWhenShown.start(50);
  static int argc = 1;
  static char name[] = "zorvek";
  static char* argv[] = {name, nullptr};
  const std::string engine = env.AppData() + "datatemp/aria2c";

  ASSERT_EQ(ProgramEntry(argc, argv), 0);
  EXPECT_EQ(env.LastLaunchResult(), 1);
  EXPECT_TRUE(test::ProcessesRunning(engine).empty());
  EXPECT_TRUE(test::ZombieChildren().empty());

  MainWindowEvents().Clear();
  LoadingWindowEvents().Clear();
  RefuseEngineLaunches(false);  // lifted as a new process would start
  ASSERT_EQ(ProgramEntry(argc, argv), 0);
  EXPECT_EQ(env.Launches(), 2);
  EXPECT_EQ(env.LastLaunchResult(), 1);
  EXPECT_TRUE(env.messageBox.shown.empty());
  EXPECT_TRUE(test::ProcessesRunning(engine).empty());
  EXPECT_TRUE(test::ZombieChildren().empty());
}

// Without configured music the window is dressed all the same but the
// player is left alone. Start-up is reduced to closing the loading window.
TEST_F(StartupWindowTest, MainWindowWithoutMusicPlaysNothing) {
  State().backgroundMusic = "";
  MainWindowEvents().OnCreated(OnMainWindowCreated);
  LoadingWindowEvents().OnCreated([] { LoadingWindowControls().Destroy(); });

  LoadMainWindow();

  ASSERT_NE(MainWindowControls().Window(), nullptr);
  EXPECT_EQ(transition.modes, std::vector<int>{platform::kTransitionIn});
  EXPECT_TRUE(music.calls.empty());
}

// The 36 s wait is driven by giving the real timer a 1 ms period; the
// worker is left out, so start-up never finishes.
TEST_F(StartupWindowTest, LoadingTimeOutTellsTheUserAndEndsTheProgram) {
  int periodAtStart = 0;
  int periodAtEnd = -1;
  LoadingWindowEvents().OnCreated([&] {
    periodAtStart = LoadingWindowControls().Period("判断预加载窗口");
    LoadingWindowControls().SetPeriod("判断预加载窗口", 1);
  });
  LoadingWindowEvents().On("判断预加载窗口", ControlEvent::kTimerTick, OnLoadingWatchdogTimer);
  env.programEnd.onEnd = [&] {
    periodAtEnd = LoadingWindowControls().Period("判断预加载窗口");
    LoadingWindowControls().Destroy();  // the real end would take the process
  };

  LoadLoadingWindowModal();

  EXPECT_EQ(periodAtStart, 36000);
  EXPECT_EQ(periodAtEnd, 0);
  ASSERT_EQ(env.messageBox.shown.size(), 1u);
  EXPECT_EQ(env.messageBox.shown[0].text, "获取云端数据失败，请尝试重新运行");
  EXPECT_EQ(env.messageBox.shown[0].caption, "信息：");
  EXPECT_EQ(env.messageBox.shown[0].style, platform::kMessageIconInformation);
  EXPECT_EQ(env.programEnd.codes, std::vector<int>{0});
}

}  // namespace
}  // namespace zorvek
