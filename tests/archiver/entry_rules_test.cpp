/*
 * Checks the rules each entry passes before it is written: where its name may land, where a link
 * may point, which names a selection takes, and how progress reaches a caller's callback,
 * including the scaling of large sizes and a stop answer.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <tuple>
#include <vector>

#include "archiver/archive_extractor.h"
#include "archiver/entry_path.h"
#include "archiver/entry_selection.h"
#include "archiver/progress_reporter.h"

namespace zorvek::archiver {
namespace {

TEST(ArchiverEntryPath, NamesLandInsideTheFolderOrAreRefused) {
  struct Case {
    const char* name;
    const char* expected;  // nullptr: refused
  } cases[] = {
      {"a/b.txt", "a/b.txt"},  {"./a//b.txt", "a/b.txt"}, {"dir/", "dir"},        {"./", "."},
      {"a/./b/../c", nullptr}, {"../evil", nullptr},      {"a/../../x", nullptr}, {"/etc/passwd", nullptr},
      {"..", nullptr},         {"a\\..\\b", "a\\..\\b"},  // a backslash is part of a name here
  };
  for (const Case& c : cases) {
    // A ".." anywhere is refused even when the path would stay inside, as with "a/./b/../c". Dots,
    // doubled slashes and a trailing slash are dropped.
    auto path = SafeEntryPath(c.name);
    if (c.expected == nullptr) {
      EXPECT_FALSE(path.has_value()) << c.name;
    } else {
      ASSERT_TRUE(path.has_value()) << c.name;
      EXPECT_EQ(path->string(), c.expected) << c.name;
    }
  }
}

TEST(ArchiverEntryPath, LinksMustResolveInsideTheFolder) {
  struct Case {
    const char* entry;
    const char* target;
    bool inside;
  } cases[] = {
      {"link", "file", true},           {"a/b/link", "../../file", true}, {"a/link", "./b/../c", true},
      {"link", "../outside", false},    {"a/link", "../../x", false},     {"link", "/etc", false},
      {"link", "", false},              {"a/link", "../../a/x", false},  // leaves, then comes back
  };
  for (const Case& c : cases) {
    // The target is resolved from the entry's own folder. "a/../../a/x" ends inside, yet it is
    // refused because it passes above the folder on the way.
    EXPECT_EQ(LinkStaysInside(c.entry, c.target), c.inside) << c.entry << " -> " << c.target;
  }
}

TEST(ArchiverEntrySelection, WildcardsFoldersAndRecursion) {
  EntrySelection all({}, false);
  EXPECT_TRUE(all.Selects("any/thing"));

  // A pattern takes a whole name, or everything under a folder of that name, but not a longer name
  // that merely begins with it, such as database.bin.
  EntrySelection flat({"*.txt", "data"}, false);
  EXPECT_TRUE(flat.Selects("a.txt"));
  EXPECT_TRUE(flat.Selects("data/deep/x.bin"));  // inside a selected folder
  EXPECT_TRUE(flat.Selects("data/"));
  EXPECT_FALSE(flat.Selects("database.bin"));
  EXPECT_TRUE(flat.Selects("sub/b.txt"));        // * also crosses "/"
  // Without recursion a pattern with no slash matches only at the top; with recursion it matches
  // in any folder.
  EntrySelection leaf({"b.txt"}, false);
  EXPECT_FALSE(leaf.Selects("sub/b.txt"));
  EntrySelection recursive({"b.txt"}, true);
  EXPECT_TRUE(recursive.Selects("sub/b.txt"));
}

TEST(ArchiverProgressRecord, LargeEntriesKeepTheirRatioAndNamesAreGbkAndCut) {
  ExtractProgress progress;
  // 6 GiB does not fit a 32-bit size field, so the record scales both sizes and keeps half written
  // as exactly half.
  progress.entrySize = 6ull << 30;  // 6 GiB
  progress.entryWritten = 3ull << 30;
  progress.sourceName = reinterpret_cast<const char*>(u8"中文.txt");
  progress.destinationName = std::string(600, 'd');
  ExtractProgressInfo info{};
  FillProgressInfo(progress, info);
  EXPECT_GT(info.fileSize, 0);
  EXPECT_EQ(info.writtenSize * 2, info.fileSize);
  EXPECT_STREQ(info.sourceName, "中文.txt");
  // The destination name is cut to 512 bytes.
  EXPECT_EQ(std::strlen(info.destinationName), 512u);
}

using Report = std::tuple<std::uint32_t, std::int32_t, std::int32_t, std::string>;
// Globals, because the callback is a plain function pointer with no context; answer is what each
// call returns.
std::vector<Report> reports;
int answer = 1;
int RecordReport(std::uint32_t owner, std::uint32_t message, std::uint32_t state, void* record) {
  // 9 is the owner value the reporter is built with below.
  EXPECT_EQ(owner, 9u);
  EXPECT_EQ(message, kExtractMessage);
  const auto* info = static_cast<const ExtractProgressInfo*>(record);
  reports.emplace_back(state, info->fileSize, info->writtenSize, info->sourceName);
  return answer;
}

// Every call carries the entry's name and its sizes so far; a zero answer
// stops the work.
TEST(ArchiverProgressRecord, CallbackSeesTheEntryThroughItsBlocks) {
  reports.clear();
  answer = 1;
  ProgressReporter reporter(9, &RecordReport, nullptr);
  ExtractProgress progress;
  progress.sourceName = "dir/a.bin";
  progress.entrySize = 300;
  EXPECT_TRUE(reporter.OnEntryBegin(progress));
  progress.entryWritten = 100;
  EXPECT_TRUE(reporter.OnBlockWritten(progress));
  answer = 0;
  progress.entryWritten = 200;
  // The zero answer is still recorded with its sizes, and Finish then sends kExtractEnd with the
  // last sizes seen, 300 and 200.
  EXPECT_FALSE(reporter.OnBlockWritten(progress));
  reporter.Finish();
  EXPECT_EQ(reports, (std::vector<Report>{{kExtractBegin, 300, 0, "dir/a.bin"},
                                          {kExtractInProcess, 300, 100, "dir/a.bin"},
                                          {kExtractInProcess, 300, 200, "dir/a.bin"},
                                          {kExtractEnd, 300, 200, "dir/a.bin"}}));
}

}  // namespace
}  // namespace zorvek::archiver
