// The shadow window: where it lies, what it paints, and how it follows.
#include <QTest>
#include <gtest/gtest.h>

#include <memory>

#include "ui/qt_test_app.h"
#include "ui/window_shadow.h"

namespace zorvek {
namespace {

// Each test gets a frameless top-level owner at 100,120 sized 300 by 200, shown before any shadow
// is set, so shadow geometry can be checked against known numbers.
class WindowShadowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    test::EnsureQtApplication();
    owner_ = std::make_unique<QWidget>(nullptr, Qt::Window | Qt::FramelessWindowHint);
    owner_->setGeometry(100, 120, 300, 200);
    owner_->show();
  }

  // The window system reports moves and size changes through the event loop.
  static void Settle() { QCoreApplication::processEvents(); }

  ShadowWindow* Shadow() const { return FindShadowWindow(owner_.get()); }

  std::unique_ptr<QWidget> owner_;
};

TEST(ShadowOpacityStep, FollowsTheSizeRamp) {
  // Each pair is a shadow size and its per-outline alpha step; size 5 gives 20, so its five
  // outlines reach 20, 40, 60, 80, 100.
  const std::pair<int, int> cases[] = {{1, 100}, {5, 20}, {6, 16}, {8, 12}, {9, 16}, {10, 15}};
  for (auto [size, step] : cases) EXPECT_EQ(ShadowOpacityStep(size), step) << size;
}

TEST_F(WindowShadowTest, DefaultShadowSurroundsOwnerWithRampOfOutlines) {
  // The lone number is the colour, read with its low byte as red (hence red 5 below); the size
  // falls to its default of 5, which puts the shadow at 100−5, 120−5 and 300+2·5 by 200+2·5.
  ASSERT_EQ(SetWindowShadow(owner_.get(), 5), 1);
  ShadowWindow* shadow = Shadow();
  ASSERT_NE(shadow, nullptr);
  EXPECT_TRUE(shadow->isVisible());
  EXPECT_EQ(shadow->geometry(), QRect(95, 115, 310, 210));
  EXPECT_TRUE(shadow->windowFlags() & Qt::WindowTransparentForInput);

  const QImage& image = shadow->Image();
  ASSERT_EQ(image.size(), QSize(310, 210));
  const int alphas[] = {20, 40, 60, 80, 100};
  for (int i = 0; i < 5; ++i) {
    SCOPED_TRACE(i);
    // Middle of each side, outermost outline first.
    for (QPoint p : {QPoint(i, 105), QPoint(309 - i, 105), QPoint(155, i), QPoint(155, 209 - i)}) {
      QColor c = image.pixelColor(p);
      EXPECT_EQ(c.alpha(), alphas[i]) << p.x() << "," << p.y();
      EXPECT_EQ(c.red(), 5);
      EXPECT_EQ(c.green(), 0);
      EXPECT_EQ(c.blue(), 0);
    }
  }
  // What the window paints carries the same alphas.
  QImage painted = shadow->grab().toImage().convertToFormat(QImage::Format_ARGB32);
  ASSERT_EQ(painted.size(), image.size());
  // The centre pixel stays clear, so only the outline band carries alpha.
  for (int i = 0; i < 5; ++i) EXPECT_EQ(qAlpha(painted.pixel(i, 105)), alphas[i]) << i;
  EXPECT_EQ(qAlpha(painted.pixel(155, 105)), 0);
  // The owner's rectangle is never drawn into.
  bool clear = true;
  // Shadow coordinates 5..305 by 5..205 are exactly where the owner sits, offset by the size of 5.
  for (int y = 5; y < 205 && clear; ++y)
    for (int x = 5; x < 305 && clear; ++x) clear = qAlpha(image.pixel(x, y)) == 0;
  EXPECT_TRUE(clear);
}

TEST_F(WindowShadowTest, FollowsMovesSizeAndVisibility) {
  SetWindowShadow(owner_.get(), 0);
  owner_->setGeometry(200, 220, 400, 100);
  Settle();
  // Size 5 again, so the new 200,220 and 400 by 100 become 195,215 and 410 by 110.
  EXPECT_EQ(Shadow()->geometry(), QRect(195, 215, 410, 110));
  EXPECT_EQ(Shadow()->Image().size(), QSize(410, 110));

  owner_->hide();
  EXPECT_FALSE(Shadow()->isVisible());
  owner_->show();
  EXPECT_TRUE(Shadow()->isVisible());

  for (auto state : {&QWidget::showMinimized, &QWidget::showMaximized}) {
    (owner_.get()->*state)();
    Settle();
    EXPECT_FALSE(Shadow()->isVisible());
    owner_->showNormal();
    Settle();
  }
  // After the minimise and maximise rounds, a plain move must bring the shadow back, 5 up and left
  // of the owner.
  owner_->move(10, 20);
  Settle();
  EXPECT_TRUE(Shadow()->isVisible());
  EXPECT_EQ(Shadow()->geometry().topLeft(), QPoint(5, 15));
}

TEST_F(WindowShadowTest, SecondCallChangesLookWithoutSecondFollowerAndZeroRemoves) {
  SetWindowShadow(owner_.get(), 5);
  ASSERT_EQ(SetWindowShadow(owner_.get(), 0x00FF00, 9), 1);
  EXPECT_EQ(owner_->children().size(), 2);  // one shadow, one follower
  // Size 9 widens each side by 9: 100−9, 120−9, 300+18, 200+18.
  EXPECT_EQ(Shadow()->geometry(), QRect(91, 111, 318, 218));
  QColor inner = Shadow()->Image().pixelColor(8, 109);
  // The innermost of nine outlines has alpha 9 × 16 = 144.
  EXPECT_EQ(inner.alpha(), 144);
  EXPECT_EQ(inner.green(), 255);

  // Size zero removes both shadow and follower and reports 0.
  EXPECT_EQ(SetWindowShadow(owner_.get(), 0, 0), 0);
  EXPECT_EQ(Shadow(), nullptr);
  EXPECT_TRUE(owner_->children().isEmpty());
  owner_->move(0, 0);  // no follower left to act
  EXPECT_EQ(SetWindowShadow(nullptr, 5), 0);
}

}  // namespace
}  // namespace zorvek
