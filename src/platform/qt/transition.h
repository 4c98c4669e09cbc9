// The window transition effect: a fade of the whole window. Mode 1 fades a
// window in (showing it first), mode 2 fades it out before it is destroyed.
// The call returns when the effect has finished.
#pragma once

#include "platform/qt/service_seam.h"

class QWidget;

namespace zorvek::platform {

constexpr int kTransitionIn = 1;
constexpr int kTransitionOut = 2;

class TransitionService {
 public:
  virtual ~TransitionService() = default;
  // `host` is any widget of the window; the effect plays on its window.
  virtual void Play(QWidget* host, int mode) = 0;
};

template <>
TransitionService& Seam<TransitionService>::Real();

void PlayTransition(QWidget* host, int mode);

}  // namespace zorvek::platform
