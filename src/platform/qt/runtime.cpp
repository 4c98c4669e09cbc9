#include "platform/qt/runtime.h"

#include <QApplication>
#include <QDir>

#include <cstdlib>

#include "platform/native_text.h"
#include "platform/paths.h"

namespace zorvek::platform {

void StartRuntime(int& argc, char** argv) {
  if (QCoreApplication::instance() != nullptr) return;
  new QApplication(argc, argv);  // lives until the process ends
  QDir::setCurrent(QString::fromStdString(NativeFromGbk(ProgramFolder())));
}

std::uintptr_t StartGraphics() {
  return QGuiApplication::instance() != nullptr ? reinterpret_cast<std::uintptr_t>(QGuiApplication::instance())
                                                : 0;
}

int RunMessageLoop() { return QApplication::exec(); }

void EndProgram(int code) { std::exit(code); }

}  // namespace zorvek::platform
