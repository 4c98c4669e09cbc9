#include "platform/qt/runtime.h"

#include <QApplication>
#include <QDir>
#include <QWidget>

#include <cstdio>
#include <cstdlib>

#include "platform/paths.h"
#include "platform/qt/qt_text.h"
#include "platform/qt/qt_translations.h"
#include "platform/qt/top_windows.h"
#include "platform/qt/ui_thread.h"

namespace zorvek::platform {

void StartRuntime(int& argc, char** argv) {
  if (QCoreApplication::instance() != nullptr) return;
  new QApplication(argc, argv);  // lives until the process ends
  InstallQtChineseTranslations();
  InstallWindowMessagePump();
  QDir::setCurrent(QStringFromGbk(ProgramFolder()));
}

std::uintptr_t StartGraphics() {
  return QGuiApplication::instance() != nullptr ? reinterpret_cast<std::uintptr_t>(QGuiApplication::instance())
                                                : 0;
}

namespace {

// A window of the program's own that keeps the loop alive: a visible one
// that stands alone (the shadow and dialogs belong to another).
bool AnyMainWindowOpen() {
  for (QWidget* window : QApplication::topLevelWidgets()) {
    if (window->isVisible() && window->parentWidget() == nullptr) return true;
  }
  return false;
}

}  // namespace

// The last window may be gone before the loop begins (closed while it
// faded in): its close could not end a loop that was not running yet, and
// nothing else ever would.
int RunMessageLoop() { return AnyMainWindowOpen() ? QApplication::exec() : 0; }

namespace {

class ProcessExit : public ProgramEndService {
 public:
  void End(int code) override {
    RunOnUiThread([code] { std::exit(code); });
  }
  void EndSkippingExitRoutines(int code) override {
    RunOnUiThread([code] {
      std::fflush(nullptr);
      std::_Exit(code);
    });
  }
};

}  // namespace

template <>
ProgramEndService& Seam<ProgramEndService>::Real() {
  static ProcessExit service;
  return service;
}

void EndProgram(int code) { Seam<ProgramEndService>::Get().End(code); }

void EndProgramSkippingExitRoutines(int code) { Seam<ProgramEndService>::Get().EndSkippingExitRoutines(code); }

}  // namespace zorvek::platform
