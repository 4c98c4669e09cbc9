// The two windows as loaded from their forms: every control by name, its
// kind, place, initial text, visibility and checked state.
#include <QAbstractButton>
#include <QCheckBox>
#include <QDialog>
#include <QFrame>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>
#include <gtest/gtest.h>

#include <memory>
#include <optional>

#include "platform/qt/qt_text.h"
#include "platform/qt/window_controls.h"
#include "support/utf8.h"
#include "ui/loading_window.h"
#include "ui/main_window.h"
#include "ui/qt_test_app.h"

namespace zorvek {
namespace {

using test::Utf8;

// How each control's class is checked; kHost only asks for a QWidget.
enum class Kind { kButton, kLabel, kCheckBox, kLineEdit, kTextEdit, kGroupBox, kTabs, kHost, kProgress };

// One expected control; when text or checked is empty, that property is not checked.
struct ControlCase {
  std::string name;    // UTF-8
  Kind kind;
  std::string parent;  // UTF-8 objectName of the parent widget
  QRect place;
  std::optional<std::string> text = std::nullopt;  // UTF-8
  bool visible = true;
  std::optional<bool> checked = std::nullopt;
};

// qobject_cast yields null when the object is not of that class or a subclass of it.
bool IsKind(QObject* control, Kind kind) {
  switch (kind) {
    case Kind::kButton: return qobject_cast<QPushButton*>(control) != nullptr;
    case Kind::kLabel: return qobject_cast<QLabel*>(control) != nullptr;
    case Kind::kCheckBox: return qobject_cast<QCheckBox*>(control) != nullptr;
    case Kind::kLineEdit: return qobject_cast<QLineEdit*>(control) != nullptr;
    case Kind::kTextEdit: return qobject_cast<QPlainTextEdit*>(control) != nullptr;
    case Kind::kGroupBox: return qobject_cast<QGroupBox*>(control) != nullptr;
    case Kind::kTabs: return qobject_cast<QTabWidget*>(control) != nullptr;
    // Every control is a QWidget, so a host passes whenever the widget was found.
    case Kind::kHost: return qobject_cast<QWidget*>(control) != nullptr;
    case Kind::kProgress: return qobject_cast<QProgressBar*>(control) != nullptr;
  }
  // Reached only for a value outside the enum.
  return false;
}

// fromStdString reads the bytes as UTF-8, so the UTF-8 names in the cases match the objectNames.
QString Q(const std::string& utf8) { return QString::fromStdString(utf8); }

// Checks one control: found by objectName anywhere below the window, its class, its parent's
// objectName and its geometry in parent coordinates, then text, visibility and checked state
// through WindowControls.
void ExpectControl(QWidget* window, const ControlCase& c) {
  SCOPED_TRACE(c.name);
  auto* widget = window->findChild<QWidget*>(Q(c.name));
  // ASSERT returns from this helper only, so the next case is still checked.
  ASSERT_NE(widget, nullptr);
  EXPECT_TRUE(IsKind(widget, c.kind));
  ASSERT_NE(widget->parentWidget(), nullptr);
  EXPECT_EQ(widget->parentWidget()->objectName(), Q(c.parent));
  EXPECT_EQ(widget->geometry(), c.place);
  platform::WindowControls controls(window);
  // WindowControls takes GBK names and returns GBK text, so both the name and the expected text
  // are converted to GBK.
  std::string gbkName = platform::GbkFromQString(Q(c.name));
  if (c.text) {
    EXPECT_EQ(controls.Text(gbkName), platform::GbkFromQString(Q(*c.text)));
  }
  // Visibility is checked on every control, with true as the default.
  EXPECT_EQ(controls.Visible(gbkName), c.visible);
  if (c.checked) {
    EXPECT_EQ(controls.Checked(gbkName), *c.checked);
  }
}

class WindowFormTest : public ::testing::Test {
 protected:
  void SetUp() override { test::EnsureQtApplication(); }
};

TEST_F(WindowFormTest, MainWindowHasEveryControlInPlace) {
  std::unique_ptr<QWidget> window(CreateMainWindow());
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(window->objectName(), QStringLiteral("MainWindow"));
  // The window's position and size; each control's place is given in its parent's coordinates.
  EXPECT_EQ(window->geometry(), QRect(50, 50, 854, 480));
  EXPECT_EQ(window->windowTitle(), QStringLiteral(u"Zorvek下载器"));
  // The window is frameless, so it draws its own minimize and close buttons.
  EXPECT_TRUE(window->windowFlags() & Qt::FramelessWindowHint);

  // The objectNames of the four tab pages, used as parents in the cases.
  const std::string p1 = Utf8(u8"第一步页"), p2 = Utf8(u8"第二步页"), p3 = Utf8(u8"第三步页"), p4 = Utf8(u8"第四步页");
  // Some pairs share one place with only one of them visible, such as 下载目录 and 安装目录, and 按钮EX1 and
  // 安装错误按钮.
  const ControlCase cases[] = {
      {Utf8(u8"窗口EX1"), Kind::kHost, "MainWindow", {8, 88, 60, 60}},
      {Utf8(u8"选择夹EX1"), Kind::kTabs, "MainWindow", {0, 309, 854, 176}},
      {Utf8(u8"选择框EX4"), Kind::kCheckBox, "MainWindow", {749, 19, 48, 16}, Utf8(u8"音乐"), true, true},
      {Utf8(u8"按钮_最小化"), Kind::kButton, "MainWindow", {797, 16, 20, 20}},
      {Utf8(u8"按钮_关闭"), Kind::kButton, "MainWindow", {821, 16, 20, 20}},
      {Utf8(u8"窗口EX2"), Kind::kHost, "MainWindow", {220, 226, 414, 136}, std::nullopt, false},
      {Utf8(u8"按钮EX10"), Kind::kButton, p1, {356, 16, 142, 37}, Utf8(u8"开始安装")},
      {Utf8(u8"标签EX2"), Kind::kLabel, p1, {758, 134, 80, 26}, Utf8(u8"自定义安装 >")},
      {Utf8(u8"选择框EX1"), Kind::kCheckBox, p1, {24, 134, 120, 26}, Utf8(u8" 同意游戏用户协议"), true, true},
      {Utf8(u8"标签EX1"), Kind::kLabel, p1, {144, 134, 80, 26}, Utf8(u8"用户协议公告")},
      {Utf8(u8"分组框EX1"), Kind::kGroupBox, p2, {24, 31, 694, 34}},
      {Utf8(u8"标签EX3"), Kind::kLabel, Utf8(u8"分组框EX1"), {16, 1, 70, 32}, Utf8(u8"下载位置：")},
      {Utf8(u8"下载目录"), Kind::kLineEdit, p2, {111, 32, 606, 32}, "", true},
      {Utf8(u8"安装目录"), Kind::kLineEdit, p2, {111, 32, 606, 32}, "", false},
      {Utf8(u8"按钮EX3"), Kind::kButton, p2, {742, 31, 90, 34}, Utf8(u8"浏览")},
      {Utf8(u8"选择框EX2"), Kind::kCheckBox, p2, {24, 96, 96, 26}, Utf8(u8" 创建桌面图标"), true, true},
      {Utf8(u8"选择框EX3"), Kind::kCheckBox, p2, {24, 134, 120, 26}, Utf8(u8" 同意游戏用户协议"), true, true},
      {Utf8(u8"标签EX7"), Kind::kLabel, p2, {144, 134, 80, 26}, Utf8(u8"用户协议公告")},
      {Utf8(u8"按钮EX4"), Kind::kButton, p2, {534, 120, 140, 32}, Utf8(u8"返回")},
      {Utf8(u8"按钮EX2"), Kind::kButton, p2, {691, 120, 140, 32}, Utf8(u8"开始下载")},
      {Utf8(u8"标签EX10"), Kind::kLabel, p3, {143, 16, 568, 72}, Utf8(u8"正在初始化下载引擎")},
      {Utf8(u8"标签EX6"), Kind::kLabel, p3, {159, 84, 536, 24}, ""},
      {Utf8(u8"分组框EX2"), Kind::kGroupBox, p3, {72, 88, 710, 16}},
      {Utf8(u8"进度条EX1"), Kind::kProgress, Utf8(u8"分组框EX2"), {0, 0, 710, 16}},
      {Utf8(u8"是否自动安装"), Kind::kCheckBox, p3, {355, 112, 144, 26}, Utf8(u8"下载完成后自动安装"), true, true},
      {Utf8(u8"信息框_内容1"), Kind::kLabel, p3, {247, 136, 360, 24},
       Utf8(u8"提示：长时间没反应,关闭重新打开,点下载会继续下载")},
      {Utf8(u8"标签EX8"), Kind::kLabel, p4, {393, 28, 68, 32}, Utf8(u8"安装完成")},
      {Utf8(u8"按钮EX6"), Kind::kButton, p4, {357, 88, 140, 32}, Utf8(u8"立即体验")},
      {Utf8(u8"信息框_内容"), Kind::kLabel, Utf8(u8"窗口EX2"), {15, 16, 384, 72}, Utf8(u8"公告内容"), true},
      {Utf8(u8"编辑框EX2"), Kind::kTextEdit, Utf8(u8"窗口EX2"), {-1, 16, 416, 72}, "", false},
      {Utf8(u8"按钮EX1"), Kind::kButton, Utf8(u8"窗口EX2"), {136, 93, 142, 37}, Utf8(u8"已阅"), true},
      {Utf8(u8"安装错误按钮"), Kind::kButton, Utf8(u8"窗口EX2"), {136, 93, 142, 37}, Utf8(u8"已阅"), false},
  };
  for (const ControlCase& c : cases) ExpectControl(window.get(), c);

  platform::WindowControls controls(window.get());
  EXPECT_EQ(controls.Text("MainWindow"), "Zorvek下载器");
  // The page the tab control reports when the window is first created.
  EXPECT_EQ(controls.Page("选择夹EX1"), 1);
  EXPECT_EQ(controls.Position("进度条EX1"), 0);
  auto* tabs = window->findChild<QTabWidget*>(QStringLiteral(u"选择夹EX1"));
  // ASSERT first, so tabText is never read past a missing tab.
  ASSERT_EQ(tabs->count(), 4);
  const char16_t* captions[] = {u"第一步", u"第二步", u"第三步", u"第四步"};
  for (int i = 0; i < 4; ++i) EXPECT_EQ(tabs->tabText(i), QString::fromUtf16(captions[i]));
  // Pages fill the tab control: page coordinates are the control's own.
  EXPECT_EQ(tabs->widget(0)->geometry(), QRect(0, 0, 854, 176));
  // The three timers exist and report a period of 0 when the window is first created.
  for (const char* timer : {"时钟1", "时钟2", "时钟3"}) {
    ASSERT_NE(window->findChild<QTimer*>(platform::QStringFromGbk(timer)), nullptr) << timer;
    EXPECT_EQ(controls.Period(timer), 0) << timer;
  }
  // The picture host must carry a loaded pixmap in the picture property.
  EXPECT_FALSE(window->findChild<QWidget*>(QStringLiteral(u"窗口EX1"))->property(platform::kPictureProperty)
                   .value<QPixmap>().isNull());
}

// Controls keep the places above, so their texts must fit them: a clipped
// caption is a fault the user sees. Both modes of the location page count.
TEST_F(WindowFormTest, EveryTextFitsItsControl) {
  std::unique_ptr<QWidget> window(CreateMainWindow());
  // Shown and given one pass of the event loop, so fonts and style apply before sizes are
  // measured.
  window->show();
  QCoreApplication::processEvents();
  auto expectFit = [&] {
    for (QWidget* control : window->findChildren<QWidget*>()) {
      auto* label = qobject_cast<QLabel*>(control);
      auto* button = qobject_cast<QAbstractButton*>(control);
      // Only labels that keep to one line and have text, and buttons with text, are measured; a
      // wrapping label may have a size hint wider than its box.
      bool fixedLine = label != nullptr && !label->wordWrap() && !label->text().isEmpty();
      if (!fixedLine && (button == nullptr || button->text().isEmpty())) continue;
      // Polishing applies the style and font that sizeHint depends on.
      control->ensurePolished();
      EXPECT_LE(control->sizeHint().width(), control->width()) << control->objectName().toStdString();
    }
  };
  expectFit();
  platform::WindowControls controls(window.get());
  // The install mode of the location page shows these texts in the same controls, so they must fit
  // too.
  controls.SetText("标签EX3", "安装位置：");
  controls.SetText("按钮EX2", "开始安装");
  expectFit();
}

TEST_F(WindowFormTest, LoadingWindowHasItsControlsAndRunningWatchdog) {
  std::unique_ptr<QDialog> window(CreateLoadingWindow());
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(window->geometry(), QRect(50, 50, 160, 34));
  EXPECT_TRUE(window->windowTitle().isEmpty());
  const ControlCase cases[] = {
      {Utf8(u8"分组框EX2"), Kind::kGroupBox, "LoadingWindow", {0, 0, 160, 34}},
      {Utf8(u8"加载1"), Kind::kLabel, Utf8(u8"分组框EX2"), {11, 3, 30, 30}},
      {Utf8(u8"加载中1"), Kind::kLabel, Utf8(u8"分组框EX2"), {42, 6, 110, 24}, Utf8(u8"正在加载中")},
      {Utf8(u8"窗口EX3"), Kind::kHost, "LoadingWindow", {0, 0, 48, 48}},
  };
  for (const ControlCase& c : cases) ExpectControl(window.get(), c);
  // The loading window's timer runs from the start with a period of 36000.
  EXPECT_EQ(platform::WindowControls(window.get()).Period("判断预加载窗口"), 36000);
}

TEST_F(WindowFormTest, EscapeDoesNotCloseTheLoadingWindow) {
  std::unique_ptr<QDialog> window(CreateLoadingWindow());
  ASSERT_NE(window, nullptr);
  window->show();
  QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
  // sendEvent delivers the key at once, so the checks see its effect without an event loop.
  QCoreApplication::sendEvent(window.get(), &escape);
  // The dialog must still be visible after Escape and report a result of 0.
  EXPECT_TRUE(window->isVisible());
  EXPECT_EQ(window->result(), 0);
}

}  // namespace
}  // namespace zorvek
