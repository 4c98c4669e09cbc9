// The control accessor on a small window of each kind of control.
#include <QBuffer>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <memory>

#include "platform/qt/window_controls.h"
#include "ui/qt_test_app.h"

namespace zorvek::platform {
namespace {

// The window is passed as parent, so Qt deletes the control along with the window. The object name
// is what WindowControls looks each control up by.
template <class Control>
Control* Add(QWidget* window, const char16_t* name) {
  auto* control = new Control(window);
  control->setObjectName(QString::fromUtf16(name));
  return control;
}

// SetUp builds a window named 窗口 holding one control of each kind, including a QTimer, which is an
// object rather than a widget. Attach runs last, once every named control exists.
class WindowControlsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    test::EnsureQtApplication();
    window_ = std::make_unique<QWidget>();
    window_->setObjectName(QStringLiteral("窗口"));
    Add<QLabel>(window_.get(), u"标签");
    Add<QLineEdit>(window_.get(), u"编辑框");
    Add<QPlainTextEdit>(window_.get(), u"多行框");
    Add<QCheckBox>(window_.get(), u"选择框");
    Add<QPushButton>(window_.get(), u"按钮");
    // A 0–100 range, which the position test clamps against.
    Add<QProgressBar>(window_.get(), u"进度条")->setRange(0, 100);
    Add<QTimer>(window_.get(), u"时钟");
    controls_.Attach(window_.get());
  }

  std::unique_ptr<QWidget> window_;
  WindowControls controls_;
};

TEST_F(WindowControlsTest, TextsRoundTripInGbkWithWindowsLineBreaks) {
  const struct {
    const char* name;
    const char* text;
  } cases[] = {
      {"窗口", "已下载50%"},
      {"标签", "第一行\r\n第二行 <b>不是标记</b>"},
      {"编辑框", "/home/玩家/游戏/"},
      {"多行框", "错误ID后8位：12345678\r\n提示：请联系管理员"},
      {"选择框", " 创建桌面图标"},
      {"按钮", "开始安装"},
  };
  // Each text is set and then read back through the same accessor and must come back byte for
  // byte, with its \r\n breaks intact.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    controls_.SetText(c.name, c.text);
    EXPECT_EQ(controls_.Text(c.name), c.text);
  }
  // Setting the text of the window's own name sets its title.
  EXPECT_EQ(window_->windowTitle(), QStringLiteral(u"已下载50%"));
  // The label is kept as plain text, so "<b>" shows literally and is not taken as markup.
  EXPECT_EQ(window_->findChild<QLabel*>(QStringLiteral(u"标签"))->textFormat(), Qt::PlainText);

  // AppendText adds to the end of what is there: the path gains "新/", and the multi-line box gains
  // a third line.
  controls_.AppendText("编辑框", "新/");
  controls_.AppendText("多行框", "\r\n末行");
  EXPECT_EQ(controls_.Text("编辑框"), "/home/玩家/游戏/新/");
  EXPECT_EQ(controls_.Text("多行框"), "错误ID后8位：12345678\r\n提示：请联系管理员\r\n末行");
}

TEST_F(WindowControlsTest, StatePropertiesAndUnknownNames) {
  controls_.SetChecked("选择框", true);
  EXPECT_TRUE(controls_.Checked("选择框"));
  controls_.SetVisible("按钮", false);
  EXPECT_FALSE(controls_.Visible("按钮"));
  EXPECT_TRUE(controls_.Visible("标签"));  // its own flag, though the window is not shown
  // Pairs of (given, kept): inside the range the value stays; 150 is clamped to 100 and -3 to 0.
  for (auto [given, kept] : {std::pair{40, 40}, {150, 100}, {-3, 0}}) {
    controls_.SetPosition("进度条", given);
    EXPECT_EQ(controls_.Position("进度条"), kept);
  }

  // Names that match no control: setters do nothing, getters give empty, false or 0, and Connect
  // reports false.
  controls_.SetText("没有", "x");
  controls_.SetVisible("没有", true);
  EXPECT_EQ(controls_.Text("没有"), "");
  EXPECT_FALSE(controls_.Visible("没有"));
  EXPECT_FALSE(controls_.Checked("没有"));
  EXPECT_EQ(controls_.Period("没有"), 0);
  EXPECT_FALSE(controls_.Connect("没有", ControlEvent::kClicked, [] {}));
}

TEST_F(WindowControlsTest, TimerPeriodStartsAnewAndZeroStops) {
  EXPECT_EQ(controls_.Period("时钟"), 0);
  // Each SetPeriod starts the timer over with the new period, and Period reads back what was set;
  // 0 stops it and reads 0.
  controls_.SetPeriod("时钟", 1000);
  EXPECT_EQ(controls_.Period("时钟"), 1000);
  controls_.SetPeriod("时钟", 15000);
  EXPECT_EQ(controls_.Period("时钟"), 15000);
  controls_.SetPeriod("时钟", 0);
  EXPECT_EQ(controls_.Period("时钟"), 0);

  int ticks = 0;
  // The handler stops its own timer from inside the second tick, so exactly two ticks must come.
  ASSERT_TRUE(controls_.Connect("时钟", ControlEvent::kTimerTick, [&] {
    if (++ticks == 2) controls_.SetPeriod("时钟", 0);
  }));
  // A 1 ms period makes the ticks come quickly; qWaitFor runs the event loop until two have
  // arrived or 5000 ms pass.
  controls_.SetPeriod("时钟", 1);
  ASSERT_TRUE(QTest::qWaitFor([&] { return ticks >= 2; }, 5000));
  QTest::qWait(50);  // time for more ticks, were the timer still running
  EXPECT_EQ(ticks, 2);
}

TEST_F(WindowControlsTest, PictureFromBytes) {
  // Builds a 12×7 red PNG in memory through a QBuffer, so SetPicture receives raw encoded bytes.
  QPixmap source(12, 7);
  source.fill(Qt::red);
  QByteArray png;
  QBuffer buffer(&png);
  buffer.open(QIODevice::WriteOnly);
  source.save(&buffer, "PNG");

  controls_.SetPicture("标签", std::vector<std::uint8_t>(png.begin(), png.end()));
  auto* label = window_->findChild<QLabel*>(QStringLiteral(u"标签"));
  // The decoded picture is both stored under kPictureProperty and shown as the label's pixmap.
  EXPECT_EQ(label->property(kPictureProperty).value<QPixmap>().size(), QSize(12, 7));
  EXPECT_EQ(label->pixmap().size(), QSize(12, 7));

  // Three bytes that are no image leave a null pixmap in the property.
  controls_.SetPicture("标签", {'n', 'o', 't'});
  EXPECT_TRUE(label->property(kPictureProperty).value<QPixmap>().isNull());
}

TEST_F(WindowControlsTest, EventsReachTheirHandlers) {
  std::vector<std::string> seen;
  // record(what) returns a handler that appends its tag; it captures seen by reference, so seen
  // must outlive the clicks.
  auto record = [&](const char* what) { return [&seen, what] { seen.push_back(what); }; };
  ASSERT_TRUE(controls_.Connect("标签", ControlEvent::kLeftButtonPressed, record("label pressed")));
  ASSERT_TRUE(controls_.Connect("标签", ControlEvent::kLeftButtonReleased, record("label released")));
  ASSERT_TRUE(controls_.Connect("按钮", ControlEvent::kClicked, record("button clicked")));
  ASSERT_TRUE(controls_.Connect("按钮", ControlEvent::kLeftButtonPressed, record("button pressed")));
  ASSERT_TRUE(controls_.Connect("选择框", ControlEvent::kClicked, [&] {
    seen.push_back(controls_.Checked("选择框") ? "box checked" : "box unchecked");  // the new state
  }));
  // A button has no timer tick event, so Connect refuses this pairing.
  EXPECT_FALSE(controls_.Connect("按钮", ControlEvent::kTimerTick, [] {}));
  // Shown so that the simulated mouse events reach the widgets.
  window_->show();

  auto* label = window_->findChild<QWidget*>(QStringLiteral(u"标签"));
  // Right-button presses and releases must reach no handler: only the left click below is recorded
  // for the label.
  QTest::mousePress(label, Qt::RightButton);
  QTest::mouseRelease(label, Qt::RightButton);
  QTest::mouseClick(label, Qt::LeftButton);
  QTest::mouseClick(window_->findChild<QWidget*>(QStringLiteral(u"按钮")), Qt::LeftButton);
  auto* box = window_->findChild<QWidget*>(QStringLiteral(u"选择框"));
  QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(6, box->height() / 2));  // on the indicator
  // The button's press is recorded before its click, and the box reports its state after the click
  // has toggled it.
  EXPECT_EQ(seen, (std::vector<std::string>{"label pressed", "label released", "button pressed", "button clicked",
                                            "box checked"}));
}

}  // namespace
}  // namespace zorvek::platform
