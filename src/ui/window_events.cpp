/*
 * Stores event bindings and created handlers in the order they are added, then replays them.
 * BindTo connects each binding to its named control, and RunCreated calls the created handlers in
 * registration order.
 */
#include "ui/window_events.h"

namespace zorvek {

void WindowEvents::On(std::string_view control, platform::ControlEvent event, EventHandler handler) {
  // Duplicates are kept, and each one is connected.
  bindings_.push_back({std::string(control), event, std::move(handler)});
}

void WindowEvents::OnCreated(EventHandler handler) { created_.push_back(std::move(handler)); }

void WindowEvents::Clear() {
  bindings_.clear();
  created_.clear();
}

void WindowEvents::BindTo(platform::WindowControls& controls) const {
  for (const Binding& binding : bindings_) controls.Connect(binding.control, binding.event, binding.handler);
}

void WindowEvents::RunCreated() const {
  for (const EventHandler& handler : created_) handler();
}

}  // namespace zorvek
