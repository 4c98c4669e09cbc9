/*
 * Fades a widget's whole window in or out on the UI thread and blocks until the fade ends.
 * PlayTransition reaches it through Seam<TransitionService>::Get(), whose real service is one
 * static FadeTransition.
 */
#include "platform/qt/transition.h"

#include <QEventLoop>
#include <QPointer>
#include <QPropertyAnimation>
#include <QWidget>

#include "platform/qt/ui_thread.h"

namespace zorvek::platform {

namespace {

constexpr int kFadeMs = 250;

class FadeTransition : public TransitionService {
 public:
  void Play(QWidget* host, int mode) override {
    if (host == nullptr || (mode != kTransitionIn && mode != kTransitionOut)) return;
    QPointer<QWidget> window = host->window();
    RunOnUiThread([&] {
      if (!window) return;
      bool fadeIn = mode == kTransitionIn;
      // The start opacity is set before show(), so a window fading in does not appear at full
      // opacity for a frame first.
      window->setWindowOpacity(fadeIn ? 0.0 : 1.0);
      if (fadeIn) window->show();
      QPropertyAnimation fade(window.data(), "windowOpacity");
      fade.setDuration(kFadeMs);
      fade.setStartValue(fadeIn ? 0.0 : 1.0);
      fade.setEndValue(fadeIn ? 1.0 : 0.0);
      QEventLoop wait;
      QObject::connect(&fade, &QPropertyAnimation::finished, &wait, &QEventLoop::quit);
      // The local loop also quits when the window is destroyed during the fade, so the wait does
      // not depend on finished alone.
      QObject::connect(window.data(), &QObject::destroyed, &wait, &QEventLoop::quit);
      fade.start();
      wait.exec();
    });
  }
};

}  // namespace

template <>
TransitionService& Seam<TransitionService>::Real() {
  static FadeTransition service;
  return service;
}

void PlayTransition(QWidget* host, int mode) { Seam<TransitionService>::Get().Play(host, mode); }

}  // namespace zorvek::platform
