/*
 * Each tick redraws eight dots on a circle sized to the label's current size; the dot at the
 * current step is the brightest, and each dot behind it fades by 28 of alpha.
 */
#include "ui/loading_spinner.h"

#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QTimer>

#include <memory>

namespace zorvek {

namespace {

constexpr int kDots = 8;
constexpr int kFrameMs = 90;

QPixmap DrawFrame(QSize size, int step) {
  QPixmap frame(size);
  frame.fill(Qt::transparent);
  QPainter painter(&frame);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.translate(size.width() / 2.0, size.height() / 2.0);
  double radius = std::min(size.width(), size.height()) / 2.0 - 4;
  for (int i = 0; i < kDots; ++i) {
    // At step 3, dot 3 has age 0 (alpha 255) and dot 4 has age 7 (alpha 59).
    int age = (step - i + kDots) % kDots;  // 0 is the leading dot
    painter.setBrush(QColor(255, 179, 71, 255 - age * 28));
    painter.setPen(Qt::NoPen);
    painter.save();
    painter.rotate(360.0 * i / kDots);
    painter.drawEllipse(QPointF(0, -radius), 2.6, 2.6);
    painter.restore();
  }
  return frame;
}

}  // namespace

void AnimateLoadingPicture(QLabel* label) {
  auto* timer = new QTimer(label);
  // Shared so that the counter outlives this call and lives on with the lambda.
  auto step = std::make_shared<int>(0);
  QObject::connect(timer, &QTimer::timeout, label, [label, step] {
    label->setPixmap(DrawFrame(label->size(), (*step)++ % kDots));
  });
  label->setPixmap(DrawFrame(label->size(), 0));
  timer->start(kFrameMs);
}

}  // namespace zorvek
