#include "ui/ui_service_fakes.h"

#include <QWidget>

namespace zorvek::test {

void RecordingTransition::Play(QWidget* host, int mode) {
  modes.push_back(host != nullptr ? mode : -mode);  // a missing host shows as negative
  if (host != nullptr && mode == platform::kTransitionIn) host->window()->show();
}

}  // namespace zorvek::test
