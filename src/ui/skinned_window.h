// The main window's skinned frame: no system border; the window paints the
// picture held by its background host (stretched over the whole window) and
// its caption, and moves when dragged by any free spot of the picture.
#pragma once

#include <QPoint>
#include <QString>
#include <QWidget>

namespace zorvek {

class SkinnedWindow : public QWidget {
 public:
  // `backgroundHost` names the child whose picture is the background.
  explicit SkinnedWindow(QString backgroundHost);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  QString backgroundHost_;
  QPoint dragOffset_;
  bool dragging_ = false;
};

}  // namespace zorvek
