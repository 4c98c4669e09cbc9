// The control kit's pointer shapes by number; 31 is the pointing hand that
// marks clickable texts and buttons. Unknown numbers give the arrow.
#pragma once

#include <Qt>

class QWidget;

namespace zorvek::platform {

constexpr int kPointerHand = 31;

Qt::CursorShape CursorShapeOf(int kitShape);

// Gives `widget` the shape for both its normal and its pressed state.
void SetPointerShape(QWidget* widget, int kitShape);

}  // namespace zorvek::platform
