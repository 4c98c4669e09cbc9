/*
 * Binds a handler to one event of a control, choosing the route by the control's Qt type: a QTimer
 * offers only its timeout, a QAbstractButton its clicked, pressed or released signal, and any
 * other QWidget an event filter on its left mouse button. The timer is tested first, then the
 * button, then the plain widget, because a button is also a QWidget and must take its signals
 * rather than the filter. Each route returns false for an event its type lacks.
 */
#include "platform/qt/control_events.h"

#include <QAbstractButton>
#include <QMouseEvent>
#include <QTimer>
#include <QWidget>

namespace zorvek::platform {

namespace {

// Reports left-button presses or releases of a widget that has no signal
// for them; lives as the widget's child.
class LeftButtonWatcher : public QObject {
 public:
  // Parented to the widget, so Qt deletes the watcher, and with it the filter, when the widget
  // goes; no one else keeps the pointer.
  LeftButtonWatcher(QWidget* widget, QEvent::Type type, std::function<void()> handler)
      : QObject(widget), type_(type), handler_(std::move(handler)) {
    widget->installEventFilter(this);
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    // The cast to QMouseEvent holds only because type_ is always a mouse press or release. The
    // event is passed on afterwards, so the widget still handles the click itself.
    if (event->type() == type_ && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) handler_();
    return QObject::eventFilter(watched, event);
  }

 private:
  QEvent::Type type_;
  std::function<void()> handler_;
};

bool ConnectButton(QAbstractButton* button, ControlEvent event, std::function<void()> handler) {
  auto call = [handler = std::move(handler)] { handler(); };
  switch (event) {
    case ControlEvent::kClicked: QObject::connect(button, &QAbstractButton::clicked, button, call); return true;
    case ControlEvent::kLeftButtonPressed: QObject::connect(button, &QAbstractButton::pressed, button, call); return true;
    case ControlEvent::kLeftButtonReleased: QObject::connect(button, &QAbstractButton::released, button, call); return true;
    case ControlEvent::kTimerTick: return false;
  }
  return false;
}

bool ConnectWidget(QWidget* widget, ControlEvent event, std::function<void()> handler) {
  switch (event) {
    // A plain widget has no click of its own, so a click counts as the left-button release and
    // both events install the same filter.
    case ControlEvent::kClicked:
    case ControlEvent::kLeftButtonReleased:
      new LeftButtonWatcher(widget, QEvent::MouseButtonRelease, std::move(handler));
      return true;
    case ControlEvent::kLeftButtonPressed:
      new LeftButtonWatcher(widget, QEvent::MouseButtonPress, std::move(handler));
      return true;
    case ControlEvent::kTimerTick: return false;
  }
  return false;
}

}  // namespace

bool ConnectControlEvent(QObject* control, ControlEvent event, std::function<void()> handler) {
  if (auto* timer = qobject_cast<QTimer*>(control)) {
    if (event != ControlEvent::kTimerTick) return false;
    QObject::connect(timer, &QTimer::timeout, timer, [handler = std::move(handler)] { handler(); });
    return true;
  }
  if (auto* button = qobject_cast<QAbstractButton*>(control)) return ConnectButton(button, event, std::move(handler));
  if (auto* widget = qobject_cast<QWidget*>(control)) return ConnectWidget(widget, event, std::move(handler));
  return false;
}

}  // namespace zorvek::platform
