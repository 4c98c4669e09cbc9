// The handlers of a window's events, collected before the window is loaded
// and bound to its controls when it is: the handler modules add theirs, the
// window's loader binds them and runs the created handlers.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/qt/control_events.h"
#include "platform/qt/window_controls.h"

namespace zorvek {

using EventHandler = std::function<void()>;

class WindowEvents {
 public:
  // `control` is the control's name (GBK).
  void On(std::string_view control, platform::ControlEvent event, EventHandler handler);
  void OnCreated(EventHandler handler);
  void Clear();

  void BindTo(platform::WindowControls& controls) const;
  void RunCreated() const;

 private:
  struct Binding {
    std::string control;
    platform::ControlEvent event;
    EventHandler handler;
  };
  std::vector<Binding> bindings_;
  std::vector<EventHandler> created_;
};

}  // namespace zorvek
