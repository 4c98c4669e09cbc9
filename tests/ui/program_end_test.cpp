// The program ended by its loading window's time-out while start-up still
// runs, in a process of its own: it ends with 0 at once, its engine already
// gone, without a sanitizer report (the sanitizer build runs this too).
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "engine/engine_harness.h"
#include "support/child_environment.h"
#include "support/child_wait.h"
#include "support/temp_files.h"

namespace zorvek {
namespace {

// The program ends within seconds; one still running after this is killed.
constexpr std::chrono::seconds kProgramDeadline{30};
constexpr int kStillRunning = -2;

// Runs `program` with its own data home (test::StartWithDataHome), its
// standard error into `errors`; the exit status, -1 when it did not start
// or exit, or kStillRunning.
int RunWithDataHome(const std::string& program, const std::string& dataHome, const std::string& errors) {
  pid_t pid = test::StartWithDataHome({program}, dataHome, "/dev/null", errors);
  if (pid == 0) return -1;
  std::optional<int> status = test::WaitForEnd(pid, kProgramDeadline);
  if (!status) return kStillRunning;
  return WIFEXITED(*status) ? WEXITSTATUS(*status) : -1;
}

TEST(ProgramEnd, LoadingTimeOutWhileStartUpRunsEndsCleanlyWithTheEngine) {
  test::TempFolder dataHome;
  const std::string errors = dataHome.Path() + "stderr.txt";

  int status = RunWithDataHome(ZORVEK_LOADING_TIMEOUT_PROGRAM, dataHome.Path(), errors);

  std::string report = test::ReadFile(errors);
  ASSERT_NE(status, kStillRunning) << "still running after " << kProgramDeadline.count() << " s, killed\n" << report;
  EXPECT_EQ(status, 0) << report;
  EXPECT_EQ(report.find("Sanitizer"), std::string::npos) << report;
  // The engine was started and went with the program.
  EXPECT_TRUE(std::filesystem::exists(dataHome.Path() + "datatemp/aria2c"));
  EXPECT_TRUE(test::ProcessesRunning(dataHome.Path() + "datatemp/aria2c").empty());
}

}  // namespace
}  // namespace zorvek
