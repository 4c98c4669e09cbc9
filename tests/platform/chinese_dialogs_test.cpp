// The real message box and folder chooser speak Chinese on a desktop whose
// locale is not Chinese: this program sets LANG=C before it starts Qt.
#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QRegularExpression>
#include <gtest/gtest.h>

#include <stdlib.h>

#include <functional>

#include "platform/qt/folder_chooser.h"
#include "platform/qt/message_box.h"
#include "platform/qt/qt_translations.h"
#include "ui/modal_dialog.h"
#include "ui/qt_test_app.h"

namespace zorvek::platform {
namespace {

// A button's text without its keyboard accelerator: "是(&Y)" reads "是".
QString Plain(QString text) { return text.remove(QRegularExpression(QStringLiteral("\\(&.\\)|&"))); }

struct SeenDialog {
  QStringList buttons;  // visible push buttons, accelerators removed
  QStringList labels;
};

// Runs `open`, which shows a modal dialog and returns when it closes; reads
// the dialog and presses its button reading `press` (or rejects it when none
// does, so that the test never hangs).
SeenDialog ReadAndPress(const std::function<void()>& open, const QString& press) {
  SeenDialog seen;
  test::HandleNextModal(open, [&](QWidget* dialog) {
    QPushButton* pressed = nullptr;
    for (QPushButton* button : dialog->findChildren<QPushButton*>()) {
      if (!button->isVisible()) continue;
      seen.buttons << Plain(button->text());
      if (Plain(button->text()) == press) pressed = button;
    }
    for (QLabel* label : dialog->findChildren<QLabel*>()) seen.labels << label->text();
    if (pressed != nullptr) {
      pressed->click();
    } else if (auto* modal = qobject_cast<QDialog*>(dialog)) {
      modal->reject();
    }
  });
  return seen;
}

class ChineseDialogsTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    ::setenv("LANG", "C", 1);
    ::setenv("LC_ALL", "C", 1);
    ::unsetenv("LANGUAGE");
  }
  void SetUp() override {
    test::EnsureQtApplication();
    ASSERT_EQ(QLocale::system().name(), QStringLiteral("C")) << "meant to run under LANG=C";
    ASSERT_TRUE(InstallQtChineseTranslations()) << "qt6-translations-l10n missing";
  }
};

TEST_F(ChineseDialogsTest, MessageBoxButtonsReadInChineseAndKeepTheirResults) {
  const struct {
    int style;
    QString press;
    QStringList buttons;
    int result;
  } cases[] = {
      {kMessageBoxYesNo | kMessageIconQuestion, QStringLiteral("否"), {QStringLiteral("是"), QStringLiteral("否")},
       kMessageResultNo},
      {kMessageBoxYesNo, QStringLiteral("是"), {QStringLiteral("是"), QStringLiteral("否")}, kMessageResultYes},
      {kMessageBoxOk | kMessageIconInformation, QStringLiteral("确定"), {QStringLiteral("确定")}, kMessageResultOk},
  };
  for (const auto& c : cases) {
    int result = -1;
    SeenDialog seen = ReadAndPress(
        [&] { result = Seam<MessageBoxService>::Real().Show({"安装已完成是否删除安装包？", "提示", c.style}); },
        c.press);
    QStringList buttons = seen.buttons;
    buttons.sort();
    QStringList expected = c.buttons;
    expected.sort();
    EXPECT_EQ(buttons.join(u' ').toStdString(), expected.join(u' ').toStdString()) << c.style;
    EXPECT_EQ(result, c.result) << c.style;
  }
}

TEST_F(ChineseDialogsTest, FolderChooserReadsInChinese) {
  QString chosen = QStringLiteral("not run");
  SeenDialog seen = ReadAndPress([&] { chosen = Seam<FolderChooserService>::Real().Choose(nullptr, "选择下载目录"); },
                                 QStringLiteral("取消"));
  EXPECT_TRUE(seen.buttons.contains(QStringLiteral("选择"))) << seen.buttons.join(u',').toStdString();
  EXPECT_TRUE(seen.buttons.contains(QStringLiteral("取消"))) << seen.buttons.join(u',').toStdString();
  EXPECT_TRUE(seen.labels.contains(QStringLiteral("查找范围："))) << seen.labels.join(u',').toStdString();
  EXPECT_TRUE(chosen.isEmpty()) << chosen.toStdString();  // cancelled
}

}  // namespace
}  // namespace zorvek::platform
