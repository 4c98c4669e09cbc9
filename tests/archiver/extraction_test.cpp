// The extractor on its own, without an application object: the process
// keeps the "C" locale here, as a program that never sets one does.
#include <gtest/gtest.h>

#include "archiver/archive_extractor.h"
#include "installer/test_archives.h"

namespace zorvek::archiver {
namespace {

namespace fs = std::filesystem;
using test::ReadFile;

struct GoOn : ExtractionObserver {
  bool OnEntryBegin(const ExtractProgress&) override { return true; }
  bool OnBlockWritten(const ExtractProgress& progress) override {
    lastTotal = progress.totalSize;
    lastWritten = progress.totalWritten;
    return true;
  }
  std::uint64_t lastTotal = 0;
  std::uint64_t lastWritten = 0;
};

class Extractor : public ::testing::Test {
 protected:
  void SetUp() override {
    test::WriteFile(work_.path() / "tree/readme.txt", "hello");
    test::WriteFile(work_.path() / "tree/docs/guide.txt", "guide");
    test::WriteFile(work_.path() / "tree" / test::kChineseName, test::kChineseContent);
    archive_ = test::Make7zz(work_.path() / "tree", work_.path() / "a.7z", {"-t7z", "-ms=on"});
  }

  ExtractCommand Command() const {
    ExtractCommand command;
    command.archive = archive_.string();
    command.outputFolder = (work_.path() / "out").string();
    return command;
  }

  fs::path Out(const fs::path& relative) const { return work_.path() / "out" / relative; }

  test::TempFolder work_;
  fs::path archive_;
};

TEST_F(Extractor, NonAsciiNamesWithoutAUtf8ProcessLocale) {
  ASSERT_EQ(std::string(setlocale(LC_CTYPE, nullptr)), "C");
  GoOn observer;
  OutputText output;
  EXPECT_EQ(ExtractArchive(Command(), observer, output), ExtractOutcome::kOk) << output.Render(4096);
  EXPECT_EQ(ReadFile(Out(test::kChineseName)), test::kChineseContent);
  EXPECT_EQ(observer.lastWritten, observer.lastTotal);
  EXPECT_EQ(observer.lastTotal, 5u + 5u + test::kChineseContent.size());
}

TEST_F(Extractor, OverwriteModesWithAnExistingFile) {
  struct Case {
    OverwriteMode mode;
    const char* existing;  // content of readme.txt afterwards
    const char* renamed;   // content of readme_1.txt, "" when absent
  } cases[] = {
      {OverwriteMode::kOverwrite, "hello", ""},
      {OverwriteMode::kSkipExisting, "old", ""},
      {OverwriteMode::kRenameExtracted, "old", "hello"},
      {OverwriteMode::kRenameExisting, "hello", "old"},
  };
  for (const Case& c : cases) {
    fs::remove_all(Out(""));
    test::WriteFile(Out("readme.txt"), "old");
    ExtractCommand command = Command();
    command.overwrite = c.mode;
    GoOn observer;
    OutputText output;
    EXPECT_EQ(ExtractArchive(command, observer, output), ExtractOutcome::kOk);
    EXPECT_EQ(ReadFile(Out("readme.txt")), c.existing) << static_cast<int>(c.mode);
    EXPECT_EQ(ReadFile(Out("readme_1.txt")), c.renamed) << static_cast<int>(c.mode);
    EXPECT_EQ(ReadFile(Out("docs/guide.txt")), "guide");
  }
}

TEST_F(Extractor, IncludeWildcardsPickEntries) {
  ExtractCommand command = Command();
  command.includes = {"docs"};
  GoOn observer;
  OutputText output;
  EXPECT_EQ(ExtractArchive(command, observer, output), ExtractOutcome::kOk);
  EXPECT_EQ(ReadFile(Out("docs/guide.txt")), "guide");
  EXPECT_FALSE(fs::exists(Out("readme.txt")));
  EXPECT_EQ(observer.lastTotal, 5u);  // the whole counts only what is picked
}

}  // namespace
}  // namespace zorvek::archiver
