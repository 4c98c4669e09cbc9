// The replaceable platform services: the seam itself, and the real music,
// transition and pointer services where they can run without a person.
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

#include <memory>

#include "platform/qt/message_box.h"
#include "platform/qt/music_player.h"
#include "platform/qt/pointer_shape.h"
#include "platform/qt/transition.h"
#include "ui/qt_test_app.h"

namespace zorvek::platform {
namespace {

class RecordingMessageBox : public MessageBoxService {
 public:
  int Show(const MessageBoxRequest& request) override {
    last = request;
    return answer;
  }
  MessageBoxRequest last;
  int answer = kMessageResultYes;
};

TEST(MessageBoxSeam, DefaultCaptionAndReplacementForAScope) {
  RecordingMessageBox fake;
  {
    ScopedServiceReplacement<MessageBoxService> use(fake);
    // No caption is passed here, so the expected "信息：" is the one ShowMessageBox supplies for an
    // information box.
    EXPECT_EQ(ShowMessageBox("获取云端数据失败，请尝试重新运行", kMessageIconInformation), kMessageResultYes);
    EXPECT_EQ(fake.last.caption, "信息：");
    EXPECT_EQ(fake.last.text, "获取云端数据失败，请尝试重新运行");
    EXPECT_EQ(fake.last.style, kMessageIconInformation);

    ShowMessageBox("安装已完成是否删除安装包？", kMessageBoxYesNo, "提示");
    EXPECT_EQ(fake.last.caption, "提示");
  }
  // Once the scope has closed, the seam hands out the real service again, so the replacement held
  // only inside the braces.
  EXPECT_EQ(&Seam<MessageBoxService>::Get(), &Seam<MessageBoxService>::Real());
}

class QtServicesTest : public ::testing::Test {
 protected:
  void SetUp() override { test::EnsureQtApplication(); }
};

// Whatever the sound device and the file, the player never fails loudly.
TEST_F(QtServicesTest, MusicOnMissingFileIsSilent) {
  MusicPlayerService& music = Seam<MusicPlayerService>::Real();
  // Resume before any Play, and Play of a path that does not exist, must pass without a crash or
  // exception; reaching SUCCEED is the whole check.
  music.Resume();  // before anything was played
  music.Play("/nonexistent/背景音乐.mp3", kRepeatForever);
  // Runs the event loop for 50 ms so the player gets the chance to try opening the file.
  QTest::qWait(50);
  music.Pause();
  music.Resume();
  music.Stop();
  SUCCEED();
}

TEST_F(QtServicesTest, FadeInShowsAndFadeOutEndsTransparent) {
  auto window = std::make_unique<QWidget>();
  auto* child = new QWidget(window.get());
  // Play is given the child, but the checks read the top-level window. They come straight after
  // each Play, so the shown state and the final opacity must already hold when Play returns.
  Seam<TransitionService>::Real().Play(child, kTransitionIn);
  EXPECT_TRUE(window->isVisible());
  EXPECT_DOUBLE_EQ(window->windowOpacity(), 1.0);
  Seam<TransitionService>::Real().Play(child, kTransitionOut);
  EXPECT_DOUBLE_EQ(window->windowOpacity(), 0.0);
}

TEST_F(QtServicesTest, PointerShape31IsThePointingHand) {
  QWidget widget;
  SetPointerShape(&widget, kPointerHand);
  EXPECT_EQ(widget.cursor().shape(), Qt::PointingHandCursor);
  // Shape 0 falls back to the ordinary arrow.
  SetPointerShape(&widget, 0);
  EXPECT_EQ(widget.cursor().shape(), Qt::ArrowCursor);
}

}  // namespace
}  // namespace zorvek::platform
