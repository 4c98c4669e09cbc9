#include "platform/qt/pointer_shape.h"

#include <QWidget>

namespace zorvek::platform {

Qt::CursorShape CursorShapeOf(int kitShape) {
  return kitShape == kPointerHand ? Qt::PointingHandCursor : Qt::ArrowCursor;
}

// Qt keeps one cursor per widget, shown while it is pressed as well.
void SetPointerShape(QWidget* widget, int kitShape) {
  if (widget != nullptr) widget->setCursor(CursorShapeOf(kitShape));
}

}  // namespace zorvek::platform
