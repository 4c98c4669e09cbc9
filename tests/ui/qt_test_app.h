// Widget tests need one application object for the whole test program; it
// is made on first use, on the test's thread (the UI thread of the tests).
#pragma once

#include <QApplication>

namespace zorvek::test {

inline void EnsureQtApplication() {
  if (QApplication::instance() != nullptr) return;
  static int argc = 1;
  static char name[] = "zorvek_tests";
  static char* argv[] = {name, nullptr};
  new QApplication(argc, argv);
}

}  // namespace zorvek::test
