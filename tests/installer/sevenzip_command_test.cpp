/*
 * Checks the 7-Zip pieces the installer builds on. These are the command line made from a
 * SevenZipSwitches value, the result code read from the archiver's output text, the progress
 * callback that passes percentages to a registered routine, and the extract call when no library
 * is loaded. Each switch case starts from the installer's usual settings and changes one or a few
 * fields.
 */
#include <gtest/gtest.h>

#include "archiver/archiver_api.h"
#include "installer/extract_progress.h"
#include "installer/sevenzip_command.h"
#include "installer/sevenzip_extract.h"
#include "installer/sevenzip_result.h"
#include "state/program_state.h"

namespace zorvek {
namespace {

// With these settings the switches read " -r -aoa -y -mmt": recursion is left on, overwrite mode 1
// gives -aoa, answer mode 1 gives -y, shown progress adds no -hide, and multithreading gives -mmt.
SevenZipSwitches InstallSwitches() {
  SevenZipSwitches s;
  s.overwriteMode = 1;
  s.answerMode = 1;
  s.showProgress = true;
  s.multithreading = true;
  return s;
}

TEST(SevenZipCommand, InstallerCommandLine) {
  // The order is "x", the quoted archive, then -o followed straight away by the quoted folder with
  // no space, then the switches.
  EXPECT_EQ(BuildSevenZipCommand("/dl/a.7z", "/game/", InstallSwitches()),
            "x \"/dl/a.7z\" -o\"/game/\" -r -aoa -y -mmt");
}

// A double quote inside a quoted text is written twice, so that the
// archiver reads it as part of the text.
TEST(SevenZipCommand, QuotesInsideATextAreDoubled) {
  SevenZipSwitches switches = InstallSwitches();
  switches.fileList = {"\"a\".txt"};
  // The file list entry becomes -i! followed by the opening quote and then the two doubled quotes,
  // which gives three quote marks in a row.
  EXPECT_EQ(BuildSevenZipCommand("/dl/游戏 \"下载\" error:x/a.7z", "/dl/游戏 \"下载\" error:x/", switches),
            "x \"/dl/游戏 \"\"下载\"\" error:x/a.7z\" -o\"/dl/游戏 \"\"下载\"\" error:x/\" -r -i!\"\"\"a\"\".txt\" -aoa -y "
            "-mmt");
}

// The table pins the switch order: -p, -r, each -i!, the -ao form, -y or -q, -hide, then -mmt.
// Overwrite modes 0 and 5 and answer mode 6 emit nothing.
TEST(SevenZipCommand, SwitchTable) {
  struct Case {
    const char* what;
    void (*change)(SevenZipSwitches&);
    const char* expected;
  } cases[] = {
      {"recursion off", [](SevenZipSwitches& s) { s.recursionOff = 1; }, " -aoa -y -mmt"},
      {"overwrite 5", [](SevenZipSwitches& s) { s.overwriteMode = 5; }, " -r -y -mmt"},
      {"overwrite 0", [](SevenZipSwitches& s) { s.overwriteMode = 0; }, " -r -y -mmt"},
      {"overwrite 4", [](SevenZipSwitches& s) { s.overwriteMode = 4; }, " -r -aot -y -mmt"},
      {"answer 6", [](SevenZipSwitches& s) { s.answerMode = 6; }, " -r -aoa -mmt"},
      {"answer 5", [](SevenZipSwitches& s) { s.answerMode = 5; }, " -r -aoa -q -mmt"},
      {"hidden", [](SevenZipSwitches& s) { s.showProgress = false; }, " -r -aoa -y -hide -mmt"},
      {"password and list",
       [](SevenZipSwitches& s) {
         // The password follows -p unquoted even though it holds a space, while file list entries
         // are always quoted.
         s.password = "pw 1";
         s.fileList = {"a b.txt", "中文"};
         s.multithreading = false;
       },
       " -ppw 1 -r -i!\"a b.txt\" -i!\"中文\" -aoa -y"},
  };
  for (const Case& c : cases) {
    SevenZipSwitches s = InstallSwitches();
    c.change(s);
    EXPECT_EQ(BuildSevenZipSwitches(s), c.expected) << c.what;
  }
}

// Read from these cases: "error:" in any letter case means failure, an aborted or "break signaled"
// text wins over an error, and "error" without a colon, like an empty text, means success.
TEST(SevenZipResult, ReadFromTheOutputText) {
  struct Case {
    std::string output;
    int expected;
  } cases[] = {
      {"", kExtractSucceeded},
      {"Everything is Ok", kExtractSucceeded},
      {"ERROR: file not found", kExtractFailed},
      {"Operation Aborted", kExtractAborted},
      {"error: x\nbreak signaled", kExtractAborted},
      {"ERROR: x\nOPERATION ABORTED", kExtractAborted},
      {"error 42", kExtractSucceeded},
      {"中文ERROR: 坏", kExtractFailed},
      // The trail byte 'E' of a double-byte character (0xC5 0x45) is not a
      // letter to fold, so no "error:" follows.
      {"\xC5" "ERROR:", kExtractSucceeded},
  };
  for (const Case& c : cases) EXPECT_EQ(ReadSevenZipResult(c.output), c.expected) << c.output;
}

// Collects each (state, percent) pair the callback passes on, in order.
std::vector<std::pair<int, int>> reported;
int RecordProgress(int state, int percent) {
  reported.emplace_back(state, percent);
  return 0;
}

TEST(SevenZipProgress, PercentOfTheEntryToTheRoutine) {
  archiver::ExtractProgressInfo info{};
  State().extractProgressRoutine = nullptr;
  // With no routine registered, the callback still returns 1.
  EXPECT_EQ(OnExtractProgress(1, archiver::kExtractMessage, 1, &info), 1);

  reported.clear();
  State().extractProgressRoutine = reinterpret_cast<void*>(&RecordProgress);
  // The percent is written * 100 / size, truncated: 100 of 400 gives 25, and 399 of 400 gives 99
  // rather than 100. A size of 0 reports 100.
  for (auto [size, written] : {std::pair{400, 100}, {400, 399}, {0, 0}}) {
    info.fileSize = size;
    info.writtenSize = written;
    EXPECT_EQ(OnExtractProgress(1, archiver::kExtractMessage, 1, &info), 1);
  }
  // The end message carries no info and is reported as state 2 with percent 0.
  EXPECT_EQ(OnExtractProgress(1, archiver::kExtractMessage, archiver::kExtractEnd, nullptr), 1);
  State().extractProgressRoutine = nullptr;
  EXPECT_EQ(reported, (std::vector<std::pair<int, int>>{{1, 25}, {1, 99}, {1, 100}, {2, 0}}));
}

// Without the library nothing can run: a failure the installer shows, not
// a call through a missing function.
TEST(SevenZipExtractCall, WithoutTheLibraryIsAFailure) {
  State().archiverModule = nullptr;
  SevenZipExtractRequest request;
  request.archive = "/dl/a.7z";
  request.outputFolder = "/game/";
  request.switches = InstallSwitches();
  // With no module there is no function to call, so the request ends as kExtractFailed.
  EXPECT_EQ(SevenZipExtract(request), kExtractFailed);
}

}  // namespace
}  // namespace zorvek
