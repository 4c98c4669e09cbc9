// Renders the main window on each page, the popup and the loading window
// into PNG files in the folder given as the only argument.
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QPixmap>
#include <QWidget>

#include <cstdio>
#include <memory>

#include "platform/qt/window_controls.h"
#include "ui/loading_window.h"
#include "ui/location_page.h"
#include "ui/main_window.h"

namespace {

bool Save(QWidget* window, const QDir& folder, const QString& name) {
  QApplication::processEvents();
  QString path = folder.filePath(name + QStringLiteral(".png"));
  bool saved = window->grab().save(path);
  std::printf("%s %s\n", saved ? "wrote" : "failed", qPrintable(path));
  return saved;
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  if (argc != 2) {
    std::fprintf(stderr, "usage: ui_screenshots FOLDER\n");
    return 2;
  }
  QDir folder(QString::fromLocal8Bit(argv[1]));
  folder.mkpath(QStringLiteral("."));

  std::unique_ptr<QWidget> window(zorvek::CreateMainWindow());
  zorvek::platform::WindowControls controls(window.get());
  window->show();
  bool ok = true;
  controls.SetText("下载目录", "/home/玩家/游戏/");
  controls.SetText("标签EX6", "512.25MB/2.5GB 剩余：00:12:40 速度：3.2MB/s");
  controls.SetText("标签EX10", "20.5%");
  controls.SetPosition("进度条EX1", 20);
  for (int page = 1; page <= 4; ++page) {
    controls.SetPage("选择夹EX1", page);
    ok &= Save(window.get(), folder, QStringLiteral("page-%1").arg(page));
  }
  controls.SetPage("选择夹EX1", 2);
  zorvek::SetLocationMode(controls, zorvek::LocationMode::kInstall);
  ok &= Save(window.get(), folder, QStringLiteral("page-2-install"));
  controls.SetPage("选择夹EX1", 1);
  controls.SetText("信息框_内容", "欢迎使用！本公告由运营方在线配置。\r\n第二行：请阅读用户协议。");
  controls.SetVisible("窗口EX2", true);
  ok &= Save(window.get(), folder, QStringLiteral("popup"));

  std::unique_ptr<QDialog> loading(zorvek::CreateLoadingWindow());
  loading->show();
  ok &= Save(loading.get(), folder, QStringLiteral("loading"));
  return ok ? 0 : 1;
}
