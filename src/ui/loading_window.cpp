/*
 * Builds the loading dialog from its form, frameless at 50,50, with Escape swallowed, the spinner
 * on 加载1 and a 36-second watchdog timer, then runs it modally; start-up and the handlers reach it
 * through the static controls and events.
 */
#include "ui/loading_window.h"

#include <QDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QPointer>
#include <QTimer>

#include "platform/qt/qt_text.h"
#include "ui/form_loader.h"
#include "ui/loading_spinner.h"

namespace zorvek {

namespace {

constexpr int kLeft = 50;
constexpr int kTop = 50;
constexpr int kWatchdogMs = 36000;

// A dialog closes on Escape; the loading window must stay until start-up
// has finished with it, or the main window would appear half dressed.
class IgnoreEscape : public QObject {
 public:
  using QObject::QObject;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    // Swallows only Escape key presses; every other event goes on as usual.
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) return true;
    return QObject::eventFilter(watched, event);
  }
};

}  // namespace

QDialog* CreateLoadingWindow() {
  auto* window = qobject_cast<QDialog*>(LoadForm(QStringLiteral(":/forms/loading_window.ui")));
  if (window == nullptr) return nullptr;
  window->setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
  window->move(kLeft, kTop);
  window->installEventFilter(new IgnoreEscape(window));
  if (auto* picture = window->findChild<QLabel*>(platform::QStringFromGbk("加载1"))) AnimateLoadingPicture(picture);
  auto* watchdog = new QTimer(window);
  // The watchdog handler stops this timer by this name.
  watchdog->setObjectName(platform::QStringFromGbk("判断预加载窗口"));
  watchdog->start(kWatchdogMs);
  return window;
}

platform::WindowControls& LoadingWindowControls() {
  static platform::WindowControls controls;
  return controls;
}

WindowEvents& LoadingWindowEvents() {
  static WindowEvents events;
  return events;
}

void LoadLoadingWindowModal() {
  // QPointer turns null once WA_DeleteOnClose deletes the window, so this handle never dangles.
  QPointer<QDialog> window = CreateLoadingWindow();
  if (!window) return;
  window->setAttribute(Qt::WA_DeleteOnClose);
  LoadingWindowControls().Attach(window);
  LoadingWindowEvents().BindTo(LoadingWindowControls());
  // Queued, the created handlers run only once exec has entered its loop.
  QTimer::singleShot(0, window, [] { LoadingWindowEvents().RunCreated(); });
  window->exec();
}

}  // namespace zorvek
