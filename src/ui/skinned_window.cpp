/*
 * Paints a frameless window and lets a left-button drag move it. Painting fills a dark colour,
 * then stretches the picture held by the named child over the whole window. The title is then
 * drawn twice, a translucent black copy one pixel down-right and a white copy on top, as shadow
 * and text. A press records the cursor's offset from the frame's top-left, and each move keeps
 * that offset while the left button stays down.
 */
#include "ui/skinned_window.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>

#include "platform/qt/window_controls.h"

namespace zorvek {

namespace {

constexpr int kCaptionLeft = 16;
constexpr int kCaptionBaseline = 30;

}  // namespace

SkinnedWindow::SkinnedWindow(QString backgroundHost) : backgroundHost_(std::move(backgroundHost)) {
  setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
}

void SkinnedWindow::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.fillRect(rect(), QColor(20, 28, 52));
  // With no such child, or an empty picture, only the plain fill shows.
  if (QObject* host = findChild<QObject*>(backgroundHost_)) {
    QPixmap picture = host->property(platform::kPictureProperty).value<QPixmap>();
    if (!picture.isNull()) painter.drawPixmap(rect(), picture);
  }
  QFont font = painter.font();
  font.setPixelSize(15);
  font.setBold(true);
  painter.setFont(font);
  painter.setPen(QColor(0, 0, 0, 140));
  painter.drawText(kCaptionLeft + 1, kCaptionBaseline + 1, windowTitle());
  painter.setPen(QColor(255, 255, 255));
  painter.drawText(kCaptionLeft, kCaptionBaseline, windowTitle());
}

void SkinnedWindow::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return;
  dragging_ = true;
  dragOffset_ = event->globalPosition().toPoint() - frameGeometry().topLeft();
}

void SkinnedWindow::mouseMoveEvent(QMouseEvent* event) {
  if (dragging_ && (event->buttons() & Qt::LeftButton)) move(event->globalPosition().toPoint() - dragOffset_);
}

void SkinnedWindow::mouseReleaseEvent(QMouseEvent*) { dragging_ = false; }

}  // namespace zorvek
