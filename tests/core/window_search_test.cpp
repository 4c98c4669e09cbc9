/*
 * Tests the top-level window search, enumeration, move and retitle functions against real Qt
 * widgets the test creates. SetUpTestSuite creates one QApplication for the whole run and installs
 * the message pump. SetUp builds three windows for each test: an untitled one registered before
 * the others, a dialog carrying the dialog class property, and a titled main window. Handles are
 * integers, and 0 stands for no window both in results and as input.
 */
#include "core/window_search.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <QApplication>
#include <QTimer>
#include <QWidget>
#include <memory>

#include "core/base64.h"
#include "core/hex_text.h"
#include "platform/qt/top_windows.h"

namespace zorvek {
namespace {

class WindowSearch : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // Static because QApplication keeps using argc and argv for its whole life.
    static int argc = 1;
    static char name[] = "window_search_test";
    static char* argv[] = {name, nullptr};
    // Only one QApplication can exist in a process, so a later suite reuses the first one.
    if (QApplication::instance() == nullptr) new QApplication(argc, argv);
    platform::InstallWindowMessagePump();  // as the runtime's start does
  }

  void SetUp() override {
    untitled_ = std::make_unique<QWidget>();
    // Seen first, so it comes first in the enumeration.
    platform::ListTopWindows();
    dialog_ = std::make_unique<QWidget>();
    dialog_->setWindowTitle(QStringLiteral(u"Extracting"));
    // With this property the window reports #32770 as its class, while plain widgets report
    // QWidget.
    dialog_->setProperty(platform::kWindowClassProperty, QString::fromLatin1(platform::kDialogWindowClass));
    dialog_->setGeometry(40, 50, 400, 300);
    dialog_->show();
    main_ = std::make_unique<QWidget>();
    main_->setWindowTitle(QStringLiteral(u"主窗口 Main"));
    main_->show();
    // Lets the shows and geometry changes take effect before a test reads titles or frames.
    QApplication::processEvents();
  }

  std::unique_ptr<QWidget> untitled_, dialog_, main_;
};

TEST_F(WindowSearch, EnumeratesOwnWindows) {
  // The vector starts with one record, which is kept. Results are appended, and the count returned
  // is the vector's full size.
  std::vector<WindowInfo> windows = {{}};
  std::size_t count = EnumTopWindows(windows);
  EXPECT_EQ(count, windows.size());
  ASSERT_GE(count, 4u);  // the record given in, then at least the three windows
  bool sawDialog = false, sawMain = false;
  for (const WindowInfo& w : windows) {
    if (w.title == "Extracting") {
      sawDialog = true;
      EXPECT_EQ(w.className, "#32770");
      EXPECT_EQ(w.processId, static_cast<std::uint32_t>(getpid()));
    }
    if (w.title == "主窗口 Main") {
      sawMain = true;
      EXPECT_EQ(w.className, "QWidget");
    }
  }
  EXPECT_TRUE(sawDialog);
  EXPECT_TRUE(sawMain);
}

TEST_F(WindowSearch, ByTitleAndHandle) {
  // The title search matches part of the title with case kept: Extract finds Extracting and 窗口
  // finds 主窗口 Main.
  WindowHandle dialog = FindWindowByTitle("Extract");
  ASSERT_NE(dialog, 0u);
  EXPECT_EQ(FindWindowByTitle("extracting"), 0u);  // case matters
  EXPECT_EQ(FindWindowByTitle("nothing like it"), 0u);
  WindowHandle main = FindWindowByTitle("窗口");
  ASSERT_NE(main, 0u);
  EXPECT_NE(main, dialog);
  // A text that reads as a live handle finds that window.
  EXPECT_EQ(FindWindowByTitle(std::to_string(main) + "x"), main);
  // "" skips the untitled window that comes first.
  std::vector<WindowInfo> windows;
  EnumTopWindows(windows);
  ASSERT_FALSE(windows.empty());
  EXPECT_EQ(windows.front().title, "");
  WindowHandle first = FindWindowByTitle("");
  EXPECT_TRUE(first == dialog || first == main);
}

TEST_F(WindowSearch, ByClassAndTitle) {
  // Here the class must match and the whole title must be equal; the part Extract that
  // FindWindowByTitle accepts fails below.
  WindowHandle dialog = FindWindowByClassAndTitle(0, 0, "#32770", "Extracting");
  ASSERT_NE(dialog, 0u);
  EXPECT_EQ(dialog, FindWindowByTitle("Extracting"));
  EXPECT_EQ(FindWindowByClassAndTitle(0, 0, "QWidget", "Extracting"), 0u);
  EXPECT_EQ(FindWindowByClassAndTitle(0, 0, "#32770", "Extract"), 0u);
  EXPECT_EQ(FindWindowByClassAndTitle(0, dialog, "#32770", "Extracting"), 0u);
}

TEST_F(WindowSearch, ResizesKeepingPlaceAndRetitles) {
  WindowHandle dialog = FindWindowByClassAndTitle(0, 0, "#32770", "Extracting");
  ASSERT_NE(dialog, 0u);
  QRect before = dialog_->frameGeometry();
  // nullopt keeps the left and top edges in place, and width and height apply to the frame, not
  // the client area.
  EXPECT_EQ(MoveWindowPartial(dialog, std::nullopt, std::nullopt, 320, 150), 1);
  QRect after = dialog_->frameGeometry();
  EXPECT_EQ(after.topLeft(), before.topLeft());
  EXPECT_EQ(after.size(), QSize(320, 150));

  // Arguments left out keep their values, so only the left edge changes and the size set above
  // stays.
  EXPECT_EQ(MoveWindowPartial(dialog, 5), 1);  // only the left edge moves
  EXPECT_EQ(dialog_->frameGeometry().left(), 5);
  EXPECT_EQ(dialog_->frameGeometry().size(), QSize(320, 150));

  SetWindowTitle(dialog, "正在安装请勿关闭！");
  EXPECT_EQ(dialog_->windowTitle(), QStringLiteral(u"正在安装请勿关闭！"));
  // The new title is found by part of it at once, without processing events.
  EXPECT_EQ(FindWindowByTitle("正在安装"), dialog);
  EXPECT_EQ(MoveWindowPartial(0, 1, 1, 1, 1), 0);
}

TEST_F(WindowSearch, DecodersLetTimersRun) {
  bool fired = false;
  // The decoders process pending events themselves, so a zero-delay timer fires inside the call
  // without an event loop being run.
  QTimer::singleShot(0, [&] { fired = true; });
  DecodeHexText("0102");
  EXPECT_TRUE(fired);
  fired = false;
  QTimer::singleShot(0, [&] { fired = true; });
  DecodeBase64("YWJj");
  EXPECT_TRUE(fired);
}

}  // namespace
}  // namespace zorvek
