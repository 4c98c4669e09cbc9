#include "ui/main_window.h"

#include <QWidget>

namespace zorvek {

void LoadMainWindow() {
  auto* window = new QWidget;
  window->setAttribute(Qt::WA_DeleteOnClose);
  window->setWindowTitle(QStringLiteral(u"Zorvek下载器"));
  window->resize(854, 480);
  window->show();
}

}  // namespace zorvek
