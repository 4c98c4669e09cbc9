// Every test program's main: a child job when the command line names one
// (the program started anew as a test's child), the tests otherwise.
#include <gtest/gtest.h>

#include "support/forked_child.h"

int main(int argc, char** argv) {
  if (std::optional<int> status = zorvek::test::RunChildJobOfCommandLine(argc, argv)) return *status;
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
