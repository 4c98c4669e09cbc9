// Renders the main window on each page, the progress page as the download
// advances, the popup over a failure text, the loading window and the real
// message box and folder chooser into PNG files in the folder given as the
// only argument.
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QPixmap>
#include <QWidget>

#include <cstdio>
#include <functional>
#include <memory>

#include "platform/qt/folder_chooser.h"
#include "platform/qt/message_box.h"
#include "platform/qt/qt_translations.h"
#include "platform/qt/window_controls.h"
#include "ui/loading_window.h"
#include "ui/location_page.h"
#include "ui/main_window.h"
#include "ui/modal_dialog.h"

namespace {

// Runs pending events first so that pages, texts and visibility set just before are painted when
// the window is grabbed. It prints "wrote" or "failed" with the path, and callers fold the result
// into their `ok` with &=, so one failed save makes `main` return 1.
bool Save(QWidget* window, const QDir& folder, const QString& name) {
  QApplication::processEvents();
  QString path = folder.filePath(name + QStringLiteral(".png"));
  bool saved = window->grab().save(path);
  std::printf("%s %s\n", saved ? "wrote" : "failed", qPrintable(path));
  return saved;
}

// Runs `open`, which shows a modal dialog, saves the dialog and closes it.
bool SaveModal(const std::function<void()>& open, const QDir& folder, const QString& name) {
  // Starts false and is set only from inside the handler, so it reports false if the handler never
  // saves.
  bool saved = false;
  zorvek::test::HandleNextModal(open, [&](QWidget* dialog) {
    saved = Save(dialog, folder, name);
    // Rejecting closes the dialog so that `open` can return; a widget that is not a QDialog is
    // saved but not closed here.
    if (auto* modal = qobject_cast<QDialog*>(dialog)) modal->reject();
  });
  return saved;
}

// Shows page 3 and walks three download states, setting the bar, status text and detail line for
// each. The shots are saved as progress-0, progress-50 and progress-100.
bool SaveProgressPage(QWidget* window, zorvek::platform::WindowControls& controls, const QDir& folder) {
  const struct {
    int percent;
    const char* status;
    const char* line;
  } steps[] = {
      {0, "0%", "0Byte/2.5GB 剩余：00:00:00 速度：0Byte"},
      {50, "50.0%", "1.25GB/2.5GB 剩余：00:06:20 速度：3.2MB/s"},
      {100, "正在整合安装包", "2.5GB/2.5GB 剩余：00:00:00 速度：0Byte"},
  };
  // &= on a bool still calls every Save, so each state is written even after a failure.
  bool ok = true;
  controls.SetPage("选择夹EX1", 3);
  for (const auto& step : steps) {
    controls.SetPosition("进度条EX1", step.percent);
    controls.SetText("标签EX10", step.status);
    controls.SetText("标签EX6", step.line);
    ok &= Save(window, folder, QStringLiteral("progress-%1").arg(step.percent));
  }
  return ok;
}

}  // namespace

// The QApplication is built before the argument check, and a wrong argument count returns 2, which
// differs from the 1 for a failed save.
int main(int argc, char** argv) {
  QApplication app(argc, argv);
  if (argc != 2) {
    std::fprintf(stderr, "usage: ui_screenshots FOLDER\n");
    return 2;
  }
  // Installed before any widget is built, so the windows and dialogs below are made after it.
  zorvek::platform::InstallQtChineseTranslations();
  QDir folder(QString::fromLocal8Bit(argv[1]));
  // Creates the folder, with any missing parents, so saves into a new path do not fail.
  folder.mkpath(QStringLiteral("."));

  std::unique_ptr<QWidget> window(zorvek::CreateMainWindow());
  zorvek::platform::WindowControls controls(window.get());
  window->show();
  bool ok = true;
  // These progress values are set once before the page loop, so page 3 in page-3 shows 20%.
  controls.SetText("下载目录", "/home/玩家/游戏/");
  controls.SetText("标签EX6", "512.25MB/2.5GB 剩余：00:12:40 速度：3.2MB/s");
  controls.SetText("标签EX10", "20.5%");
  controls.SetPosition("进度条EX1", 20);
  for (int page = 1; page <= 4; ++page) {
    controls.SetPage("选择夹EX1", page);
    ok &= Save(window.get(), folder, QStringLiteral("page-%1").arg(page));
  }
  // The location page is saved again in install mode. The mode is not switched back, so it stays
  // in install mode for the later shots.
  controls.SetPage("选择夹EX1", 2);
  zorvek::SetLocationMode(controls, zorvek::LocationMode::kInstall);
  ok &= Save(window.get(), folder, QStringLiteral("page-2-install"));
  // This leaves the page at its 100% state; the failure text below then overwrites 标签EX10.
  ok &= SaveProgressPage(window.get(), controls, folder);

  // The watchdog's failure: the status text runs under the popup.
  controls.SetText("标签EX10", "下载失败请重试或官网下载");
  controls.SetText("编辑框EX2", "错误ID后8位：1a2b3c4d\r\n地址ID后10位：AbCdEf1234\r\n提示：请联系管理员");
  // 信息框_内容 is hidden and 编辑框EX2 shown so the popup 窗口EX2 carries the failure lines. Both are
  // swapped back afterwards, so the next popup shot shows 信息框_内容 again.
  controls.SetVisible("信息框_内容", false);
  controls.SetVisible("编辑框EX2", true);
  controls.SetVisible("窗口EX2", true);
  ok &= Save(window.get(), folder, QStringLiteral("popup-over-failure"));
  controls.SetVisible("编辑框EX2", false);
  controls.SetVisible("信息框_内容", true);

  // 窗口EX2 is still visible from the failure shot, so only the page and the text change.
  controls.SetPage("选择夹EX1", 1);
  controls.SetText("信息框_内容", "欢迎使用！本公告由运营方在线配置。\r\n第二行：请阅读用户协议。");
  ok &= Save(window.get(), folder, QStringLiteral("popup"));

  std::unique_ptr<QDialog> loading(zorvek::CreateLoadingWindow());
  // The loading window is shown for the grab and hidden again; `loading` deletes it when `main`
  // returns.
  loading->show();
  ok &= Save(loading.get(), folder, QStringLiteral("loading"));
  loading->hide();

  using zorvek::platform::ShowMessageBox;
  // The message box's answer is ignored; only its look is captured.
  ok &= SaveModal([] { ShowMessageBox("安装已完成是否删除安装包？", zorvek::platform::kMessageBoxYesNo, "提示"); },
                  folder, QStringLiteral("message-box"));
  ok &= SaveModal([&] { zorvek::platform::ChooseFolder(window.get(), "选择下载目录"); }, folder,
                  QStringLiteral("folder-chooser"));
  return ok ? 0 : 1;
}
