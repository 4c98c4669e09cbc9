// What the user sees of the progress page and the popup, rendered: the
// progress line stays readable on the bar, and the popup hides what lies
// beneath it.
#include <QColor>
#include <QImage>
#include <QWidget>
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "platform/qt/qt_text.h"
#include "platform/qt/window_controls.h"
#include "ui/main_window.h"
#include "ui/main_window_pages.h"
#include "ui/qt_test_app.h"

namespace zorvek {
namespace {

class WindowLookTest : public ::testing::Test {
 protected:
  void SetUp() override {
    test::EnsureQtApplication();
    window.reset(CreateMainWindow());
    ASSERT_NE(window, nullptr);
    controls.Attach(window.get());
    controls.SetPage("选择夹EX1", kProgressPage);
    window->show();
  }

  QWidget* Control(const char* name) const { return window->findChild<QWidget*>(platform::QStringFromGbk(name)); }
  // `name`'s place in the window's own coordinates.
  QRect PlaceOf(const char* name) const {
    QWidget* control = Control(name);
    return QRect(control->mapTo(window.get(), QPoint(0, 0)), control->size());
  }
  QImage Grab(const QRect& area) const {
    QCoreApplication::processEvents();
    return window->grab(area).toImage().convertToFormat(QImage::Format_RGB32);
  }

  std::unique_ptr<QWidget> window;
  platform::WindowControls controls;
};

// Among the pixels where `with` differs from `without`: the lightest and the
// darkest.
struct Change {
  int changed = 0;
  int lightest = 0;
  int darkest = 255;
};

Change Compare(const QImage& without, const QImage& with) {
  Change change;
  for (int y = 0; y < with.height(); ++y) {
    for (int x = 0; x < with.width(); ++x) {
      if (with.pixel(x, y) == without.pixel(x, y)) continue;
      int lightness = QColor(with.pixel(x, y)).lightness();
      ++change.changed;
      change.lightest = std::max(change.lightest, lightness);
      change.darkest = std::min(change.darkest, lightness);
    }
  }
  return change;
}

TEST_F(WindowLookTest, ProgressLineLiesAboveTheBar) {
  const QObjectList& siblings = Control("标签EX6")->parent()->children();
  EXPECT_GT(siblings.indexOf(Control("标签EX6")), siblings.indexOf(Control("分组框EX2")));
}

// Light text with a dark edge reads on the empty (dark) part and on the
// orange fill alike.
TEST_F(WindowLookTest, ProgressLineReadsOverEmptyAndFilledBar) {
  const QRect overBar = PlaceOf("标签EX6").intersected(PlaceOf("进度条EX1"));
  ASSERT_FALSE(overBar.isEmpty());
  for (int position : {0, 100}) {
    SCOPED_TRACE(position);
    controls.SetPosition("进度条EX1", position);
    controls.SetText("标签EX6", "");
    const QImage bare = Grab(overBar);
    controls.SetText("标签EX6", "1.25GB/2.5GB 剩余：00:12:40 速度：3.2MB/s");
    const Change text = Compare(bare, Grab(overBar));
    EXPECT_GT(text.changed, 200);
    EXPECT_GE(text.lightest, 220);
    EXPECT_LE(text.darkest, 80);
  }
}

// A status text that runs under the popup does not show through it; only the
// rounded-off corners are the page's.
TEST_F(WindowLookTest, PopupHidesTheStatusTextBeneathIt) {
  const QRect popup = PlaceOf("窗口EX2");
  ASSERT_TRUE(popup.intersects(PlaceOf("标签EX10")));
  controls.SetText("信息框_内容", "已下载完成请您选择位置进行安装");
  controls.SetVisible("窗口EX2", true);
  controls.SetText("标签EX10", "");
  QImage bare = Grab(popup);
  controls.SetText("标签EX10", "下载失败请重试或官网下载");
  QImage covered = Grab(popup);
  controls.SetVisible("窗口EX2", false);
  ASSERT_GT(Compare(bare, Grab(popup)).changed, 0) << "the status text must reach under the popup";

  constexpr int kCorner = 8;
  for (QImage* image : {&bare, &covered}) {
    for (QPoint corner : {QPoint(0, 0), QPoint(popup.width() - kCorner, 0), QPoint(0, popup.height() - kCorner),
                          QPoint(popup.width() - kCorner, popup.height() - kCorner)}) {
      for (int y = 0; y < kCorner; ++y) {
        for (int x = 0; x < kCorner; ++x) image->setPixel(corner + QPoint(x, y), 0);
      }
    }
  }
  EXPECT_EQ(Compare(bare, covered).changed, 0);
}

}  // namespace
}  // namespace zorvek
