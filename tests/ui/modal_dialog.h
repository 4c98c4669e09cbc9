// Reaching a modal dialog that the code under test opens and waits on.
#pragma once

#include <QApplication>
#include <QTimer>
#include <QWidget>

#include <functional>

namespace zorvek::test {

// Runs `open`, which shows a modal dialog and returns when it closes;
// `handle` gets the dialog as soon as it shows and must close it.
inline void HandleNextModal(const std::function<void()>& open, const std::function<void(QWidget*)>& handle) {
  QTimer poll;
  QObject::connect(&poll, &QTimer::timeout, [&] {
    QWidget* dialog = QApplication::activeModalWidget();
    if (dialog == nullptr) return;
    poll.stop();
    handle(dialog);
  });
  poll.start(10);
  open();
}

}  // namespace zorvek::test
