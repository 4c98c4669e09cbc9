// The events of the control kit, bound to Qt signals and mouse events:
// buttons and check boxes report clicks and presses through their signals,
// other controls (labels) through their mouse events, timers their ticks.
#pragma once

#include <functional>

class QObject;

namespace zorvek::platform {

enum class ControlEvent {
  kClicked,
  kLeftButtonPressed,
  kLeftButtonReleased,
  kTimerTick,
};

// Calls `handler` on every `event` of `control`; false when the control has
// no such event.
bool ConnectControlEvent(QObject* control, ControlEvent event, std::function<void()> handler);

}  // namespace zorvek::platform
