/*
 * Checks that FreeGlobalsAtExit empties the text fields of the shared program state while numbers,
 * the module pointer and the token keep their values. Also checks that assigning a field leaves
 * only the new text.
 */
#include "state/program_state.h"

#include <gtest/gtest.h>

namespace zorvek {
namespace {

TEST(ProgramState, ExitRoutineReleasesTextsOnly) {
  ProgramState& s = State();
  FreeGlobalsAtExit();  // nothing filled yet: releases nothing, fails nothing
  EXPECT_TRUE(s.gid.empty());

  s.gid = "2089b05ecca3d829";
  s.announcement = "公告";
  s.freeSpaceMb = 4096;
  int module = 0;
  s.archiverModule = &module;
  s.gdiplusToken = 7;
  FreeGlobalsAtExit();
  EXPECT_TRUE(s.gid.empty());
  EXPECT_TRUE(s.announcement.empty());
  EXPECT_EQ(s.freeSpaceMb, 4096);
  EXPECT_EQ(s.archiverModule, &module);
  EXPECT_EQ(s.gdiplusToken, 7u);
  // These tests have no fixture, so each one restores a default state itself.
  s = ProgramState{};
}

TEST(ProgramState, OverwritingAFieldKeepsOnlyTheNewText) {
  State().gid = "first-task-id-long-enough-to-allocate";
  State().gid = "second";
  EXPECT_EQ(State().gid, "second");
  State() = ProgramState{};
}

}  // namespace
}  // namespace zorvek
