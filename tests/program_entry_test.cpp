/*
 * Checks that GdiplusStartupOnce fills the graphics token in the shared program state when it is
 * zero, and leaves a token that is already nonzero alone.
 */
#include "program_entry.h"

#include <gtest/gtest.h>

#include <QApplication>

#include "state/program_state.h"

namespace zorvek {
namespace {

TEST(ProgramEntry, GraphicsStartsOnce) {
  int argc = 1;
  char name[] = "entry_tests";
  char* argv[] = {name, nullptr};
  QApplication app(argc, argv);
  State().gdiplusToken = 0;
  GdiplusStartupOnce();
  std::uintptr_t first = State().gdiplusToken;
  EXPECT_NE(first, 0u);
  State().gdiplusToken = 12345;  // an already started layer is left alone
  GdiplusStartupOnce();
  EXPECT_EQ(State().gdiplusToken, 12345u);
  // Resets the whole shared state so that no later test sees these tokens.
  State() = ProgramState{};
}

}  // namespace
}  // namespace zorvek
