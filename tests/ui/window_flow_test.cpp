// Page and mode switches on the real main window, and the load sequence:
// events bound, created handlers, the modal loading window ended by a worker.
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QThread>
#include <gtest/gtest.h>

#include <memory>
#include <thread>

#include "platform/qt/qt_text.h"
#include "ui/loading_window.h"
#include "ui/location_page.h"
#include "ui/main_window.h"
#include "ui/qt_test_app.h"

namespace zorvek {
namespace {

using platform::ControlEvent;

// TearDown clears both event registries because handlers in these tests capture test locals by
// reference and must not fire in a later test.
class WindowFlowTest : public ::testing::Test {
 protected:
  void SetUp() override { test::EnsureQtApplication(); }
  void TearDown() override {
    MainWindowEvents().Clear();
    LoadingWindowEvents().Clear();
  }
};

TEST_F(WindowFlowTest, PagesSwitchByNumberAndIgnoreOutOfRange) {
  std::unique_ptr<QWidget> window(CreateMainWindow());
  platform::WindowControls controls(window.get());
  // Pages are numbered from 1 to 4, and Page reads back the number that was set.
  for (int page : {2, 3, 4, 1}) {
    controls.SetPage("选择夹EX1", page);
    EXPECT_EQ(controls.Page("选择夹EX1"), page);
  }
  controls.SetPage("选择夹EX1", 3);
  // 0 and 5 lie outside 1 to 4 and are ignored, so the page set before them, 3, remains.
  controls.SetPage("选择夹EX1", 0);
  controls.SetPage("选择夹EX1", 5);
  EXPECT_EQ(controls.Page("选择夹EX1"), 3);
}

TEST_F(WindowFlowTest, LocationPageModesSwapCaptionButtonAndFolderBox) {
  std::unique_ptr<QWidget> window(CreateMainWindow());
  platform::WindowControls controls(window.get());
  controls.SetText("下载目录", "/home/用户/下载/");

  SetLocationMode(controls, LocationMode::kInstall);
  EXPECT_EQ(controls.Text("标签EX3"), "安装位置：");
  EXPECT_EQ(controls.Text("按钮EX2"), "开始安装");
  EXPECT_TRUE(controls.Visible("安装目录"));
  EXPECT_FALSE(controls.Visible("下载目录"));
  // Install mode only hides the folder box, so its text survives a switch back to download mode.
  EXPECT_EQ(controls.Text("下载目录"), "/home/用户/下载/");  // hidden, not cleared

  SetLocationMode(controls, LocationMode::kDownload);
  EXPECT_EQ(controls.Text("标签EX3"), "下载位置：");
  EXPECT_EQ(controls.Text("按钮EX2"), "开始下载");
  EXPECT_FALSE(controls.Visible("安装目录"));
  EXPECT_TRUE(controls.Visible("下载目录"));
}

TEST_F(WindowFlowTest, LoadMainWindowBindsEventsAndRunsCreatedBeforeShowing) {
  // Starts true so that a created handler that never ran also fails the check below.
  bool shownAtCreated = true;
  int backClicks = 0;
  MainWindowEvents().OnCreated([&] { shownAtCreated = MainWindowControls().Visible("MainWindow"); });
  MainWindowEvents().On("按钮EX4", ControlEvent::kClicked, [&] { ++backClicks; });

  // Binds the registered handlers, runs the created handler while the window is still hidden, then
  // shows the window.
  LoadMainWindow();
  QWidget* window = MainWindowControls().Window();
  ASSERT_NE(window, nullptr);
  EXPECT_FALSE(shownAtCreated);
  EXPECT_TRUE(window->isVisible());

  MainWindowControls().SetPage("选择夹EX1", 2);
  // A real mouse click must reach the handler bound with On for 按钮EX4.
  QTest::mouseClick(window->findChild<QPushButton*>(QStringLiteral(u"按钮EX4")), Qt::LeftButton);
  EXPECT_EQ(backClicks, 1);

  MainWindowControls().Destroy();
  // Destroy defers the deletion; delivering DeferredDelete events completes it, after which Exists
  // is false.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_FALSE(MainWindowControls().Exists());
}

// The start-up flow: the loading window's created handler starts a worker
// that writes the main window's controls and then destroys the loading
// window, which ends the modal wait.
TEST_F(WindowFlowTest, WorkerWritesArriveOnUiThreadAndEndTheModalLoadingWindow) {
  std::unique_ptr<QWidget> main(CreateMainWindow());
  platform::WindowControls mainControls(main.get());
  QThread* writerThread = nullptr;
  auto* folder = main->findChild<QLineEdit*>(QStringLiteral(u"下载目录"));
  // Records which thread emits textChanged, to prove the worker's write was carried over to the UI
  // thread.
  QObject::connect(folder, &QLineEdit::textChanged, [&] { writerThread = QThread::currentThread(); });

  std::thread worker;
  std::string readBack;
  // The worker starts from the loading window's created handler, and LoadLoadingWindowModal blocks
  // until the worker's Destroy ends the modal wait.
  LoadingWindowEvents().OnCreated([&] {
    worker = std::thread([&] {
      mainControls.SetText("下载目录", "/srv/游戏/");
      mainControls.SetText("信息框_内容", "公告：第一行\r\n第二行");
      mainControls.SetVisible("窗口EX2", true);
      readBack = mainControls.Text("信息框_内容");
      LoadingWindowControls().Destroy();
    });
  });
  LoadLoadingWindowModal();
  // The worker holds references to these locals, so it is joined before any of them leaves scope.
  worker.join();

  EXPECT_EQ(writerThread, QApplication::instance()->thread());
  EXPECT_EQ(main->findChild<QLabel*>(QStringLiteral(u"信息框_内容"))->text(), QStringLiteral(u"公告：第一行\n第二行"));
  EXPECT_EQ(readBack, "公告：第一行\r\n第二行");
  EXPECT_TRUE(mainControls.Visible("窗口EX2"));
  // The loading window's deletion is also deferred, so it is flushed before checking Exists.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_FALSE(LoadingWindowControls().Exists());
}

}  // namespace
}  // namespace zorvek
