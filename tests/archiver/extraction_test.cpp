// The extractor on its own, without an application object: the process
// keeps the "C" locale here, as a program that never sets one does.
#include <gtest/gtest.h>
#include <sys/resource.h>

#include "archiver/archive_extractor.h"
#include "child_extraction.h"
#include "installer/test_archives.h"
#include "support/run_tool.h"

namespace zorvek::archiver {
namespace {

namespace fs = std::filesystem;
using test::ReadFile;

struct GoOn : ExtractionObserver {
  bool OnEntryBegin(const ExtractProgress&) override { return true; }
  bool OnBlockWritten(const ExtractProgress& progress) override {
    lastTotal = progress.totalSize;
    lastWritten = progress.totalWritten;
    return ++blocks != stopAtBlock;
  }
  std::uint64_t lastTotal = 0;
  std::uint64_t lastWritten = 0;
  int blocks = 0;
  int stopAtBlock = 0;  // the block whose report answers "stop"; 0: none
};

// How often `part` occurs in `text`.
int Count(const std::string& text, const std::string& part) {
  int count = 0;
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
  return count;
}

// Files under `folder` whose names are not in `expected`: what a failed
// entry must not leave behind.
std::vector<std::string> Strays(const fs::path& folder, const std::vector<std::string>& expected) {
  std::vector<std::string> strays;
  for (const auto& item : fs::recursive_directory_iterator(folder)) {
    if (!item.is_regular_file()) continue;
    std::string name = item.path().lexically_relative(folder).string();
    if (std::find(expected.begin(), expected.end(), name) == expected.end()) strays.push_back(name);
  }
  return strays;
}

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

// A package whose big file cannot be written whole: the file that stood
// there before must come back byte for byte.
class FailingEntries : public Extractor {
 protected:
  void SetUp() override {
    Extractor::SetUp();
    big_ = test::Pseudorandom(3 << 20);
    test::WriteFile(Out("data/big.bin"), kPrevious);
  }

  fs::path Zip(const std::string& name, const std::string& first) {
    return test::MakeZip(work_.path() / name, {{"readme.txt", first}, {"data/big.bin", big_}});
  }

  void ExpectPreviousFileKept() {
    EXPECT_TRUE(ReadFile(Out("data/big.bin")) == kPrevious) << "the file on disk was replaced";
    EXPECT_EQ(Strays(Out(""), {"readme.txt", "data/big.bin"}), std::vector<std::string>{});
  }

  static constexpr char kPrevious[] = "the file that stood here";
  std::string big_;
};

TEST_F(FailingEntries, AFailedWriteIsAnErrorNamingTheEntry) {
  ExtractCommand command = Command();
  command.archive = Zip("limit.zip", "hello").string();
  ChildOutcome run =
      ExtractInChild({.archive = command.archive, .folder = command.outputFolder, .fileSizeLimit = 1 << 20});
  ASSERT_TRUE(run.outcome) << "killed after 30 s or ended by a signal\n" << run.text;
  EXPECT_EQ(*run.outcome, static_cast<int>(ExtractOutcome::kErrors)) << run.text;
  EXPECT_NE(run.text.find("ERROR: data/big.bin : File too large"), std::string::npos) << run.text;
  EXPECT_EQ(run.text.find("Everything is Ok"), std::string::npos) << run.text;
  EXPECT_EQ(ReadFile(Out("readme.txt")), "hello");
  ExpectPreviousFileKept();
}

// Small files are written beside the reading of the next entries; what
// each entry meets on disk, and the order of the messages, stay those of
// the entries' order.
TEST_F(Extractor, SmallFilesLandInTheOrderOfTheEntries) {
  ExtractCommand command = Command();
  command.archive = test::MakeTypedTar(work_.path() / "order.tar",
                                       {{'0', "a.txt", "", "one"},
                                        {'0', "x", "", "a file"},
                                        {'0', "x/y.txt", "", "below a file"},
                                        {'0', "big.txt", "", std::string(300, 'b')},
                                        {'0', "../up.txt", "", "out"},
                                        {'0', "a.txt", "", "two"},
                                        {'1', "hard.txt", "a.txt"}})
                        .string();
  // Only the 300-byte file is too large; its write fails on the writer's
  // side and its message still comes before that of the entry after it.
  ChildOutcome run = ExtractInChild({.archive = command.archive, .folder = command.outputFolder, .fileSizeLimit = 200});
  ASSERT_TRUE(run.outcome) << "killed after 30 s or ended by a signal\n" << run.text;
  EXPECT_EQ(*run.outcome, static_cast<int>(ExtractOutcome::kErrors)) << run.text;
  std::size_t below = run.text.find("ERROR: x/y.txt : ");
  std::size_t big = run.text.find("ERROR: big.txt : File too large");
  std::size_t up = run.text.find("ERROR: Dangerous path refused : ../up.txt");
  ASSERT_NE(below, std::string::npos) << run.text;
  ASSERT_NE(big, std::string::npos) << run.text;
  ASSERT_NE(up, std::string::npos) << run.text;
  EXPECT_LT(below, big) << run.text;
  EXPECT_LT(big, up) << run.text;
  EXPECT_EQ(ReadFile(Out("x")), "a file");
  EXPECT_EQ(ReadFile(Out("a.txt")), "two");
  EXPECT_EQ(ReadFile(Out("hard.txt")), "two");  // linked to the last a.txt
  EXPECT_FALSE(fs::exists(Out("big.txt")));
}

// A file that replaces another fails only when its batch is placed, long
// after the entries that follow it were read: its message still comes
// before theirs, also where replacements wait for a compressed stream's
// check.
TEST_F(Extractor, MessagesComeInTheOrderOfTheEntries) {
  fs::path tar = test::MakeTypedTar(work_.path() / "order.tar", {{'0', "a.txt", "", "a"},
                                                                 {'0', "x/y", "", "a file over a folder"},
                                                                 {'0', "../evil.txt", "", "out"},
                                                                 {'0', "z/w", "", "a file over a folder"},
                                                                 {'0', "b.txt", "", "b"}});
  ASSERT_EQ(test::RunTool({"gzip", "-k", "-f", tar.string()}, work_.path()), 0);
  for (const char* archive : {"order.tar", "order.tar.gz"}) {
    SCOPED_TRACE(archive);
    fs::remove_all(Out(""));
    fs::create_directories(Out("x/y"));
    fs::create_directories(Out("z/w"));
    test::WriteFile(Out("a.txt"), "old");
    ExtractCommand command = Command();
    command.archive = (work_.path() / archive).string();
    GoOn observer;
    OutputText output;
    EXPECT_EQ(ExtractArchive(command, observer, output), ExtractOutcome::kErrors);
    std::string text = output.Render(4096);
    std::size_t first = text.find("ERROR: x/y : ");
    std::size_t second = text.find("ERROR: Dangerous path refused : ../evil.txt");
    std::size_t third = text.find("ERROR: z/w : ");
    ASSERT_NE(first, std::string::npos) << text;
    ASSERT_NE(second, std::string::npos) << text;
    ASSERT_NE(third, std::string::npos) << text;
    EXPECT_LT(first, second) << text;
    EXPECT_LT(second, third) << text;
    EXPECT_EQ(ReadFile(Out("a.txt")), "a");
    EXPECT_EQ(ReadFile(Out("b.txt")), "b");
  }
}

// Files of the largest size written beside the reading fill the memory
// set aside for them long before the writing threads' share of files.
TEST_F(Extractor, ManyFilesOfTheLargestSizeWrittenBesideAllLand) {
  std::vector<test::TarMember> members;
  for (char letter = 'a'; letter <= 't'; ++letter) {
    members.push_back({'0', std::string(1, letter) + ".bin", "", std::string(1 << 20, letter)});
  }
  ExtractCommand command = Command();
  command.archive = test::MakeTypedTar(work_.path() / "large.tar", members).string();
  ChildOutcome run = ExtractInChild({.archive = command.archive, .folder = command.outputFolder});
  ASSERT_TRUE(run.outcome) << "killed after 30 s or ended by a signal\n" << run.text;
  EXPECT_EQ(*run.outcome, static_cast<int>(ExtractOutcome::kOk)) << run.text;
  for (const test::TarMember& member : members) EXPECT_TRUE(ReadFile(Out(member.name)) == member.data) << member.name;
}

// Many small files, spread over many folders in the worst order for any
// folder kept open (each entry in another folder than the one before), or
// in long runs through a few folders: what the extraction holds open stays
// within a few dozen descriptors, fresh and over a tree that holds half or
// all of the files.
TEST_F(Extractor, DescriptorsStayFewWhateverTheArchivesShape) {
  const char kScript[] = R"(
import io, sys, tarfile
files, folders, runs, out = int(sys.argv[1]), int(sys.argv[2]), sys.argv[3] == 'runs', sys.argv[4]
order = sorted(range(files), key=lambda i: (i % folders, i)) if runs else range(files)
with tarfile.open(out, 'w', format=tarfile.GNU_FORMAT) as tar:
    for i in order:
        data = b'%010d' % i
        info = tarfile.TarInfo('d%d/f%d.txt' % (i % folders, i))
        info.size = len(data)
        tar.addfile(info, io.BytesIO(data))
)";
  const struct {
    int files;
    int folders;
    int before;  // of the files, on disk before: every other one
    bool runs;   // the entries go folder by folder
  } cases[] = {{4000, 400, 0, false}, {4000, 400, 2000, false}, {1000, 1000, 1000, false}, {1000, 2, 1000, true}};
  constexpr rlim_t kFewDozen = 64;
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.files) + " files in " + std::to_string(c.folders) + " folders, " +
                 std::to_string(c.before) + " there before");
    fs::path archive = work_.path() / "many.tar";
    ASSERT_EQ(test::RunTool({"python3", "-c", kScript, std::to_string(c.files), std::to_string(c.folders),
                             c.runs ? "runs" : "mixed", archive.string()},
                            work_.path()),
              0);
    fs::remove_all(Out(""));
    for (int i = 0; i < c.before; ++i) {
      int which = c.before == c.files ? i : 2 * i;
      test::WriteFile(Out("d" + std::to_string(which % c.folders) + "/f" + std::to_string(which) + ".txt"), "old");
    }
    ExtractCommand command = Command();
    command.archive = archive.string();
    ChildOutcome run =
        ExtractInChild({.archive = command.archive, .folder = command.outputFolder, .moreFiles = kFewDozen});
    ASSERT_TRUE(run.outcome) << "killed after 30 s or ended by a signal\n" << run.text;
    EXPECT_EQ(*run.outcome, static_cast<int>(ExtractOutcome::kOk)) << run.text.substr(0, 2000);
    for (int i : {0, 1, c.files / 2, c.files - 1}) {
      char expected[16];
      std::snprintf(expected, sizeof expected, "%010d", i);
      EXPECT_EQ(ReadFile(Out("d" + std::to_string(i % c.folders) + "/f" + std::to_string(i) + ".txt")), expected);
    }
  }
}

TEST_F(FailingEntries, ADamagedEntryAfterAGoodOneLeavesNoPartialFile) {
  ExtractCommand command = Command();
  command.archive = test::MakeCorruptCopy(Zip("good.zip", "hello"), work_.path() / "damaged.zip").string();
  GoOn observer;
  OutputText output;
  EXPECT_EQ(ExtractArchive(command, observer, output), ExtractOutcome::kErrors) << output.Render(4096);
  EXPECT_NE(output.Render(4096).find("ERROR: data/big.bin : "), std::string::npos) << output.Render(4096);
  EXPECT_EQ(ReadFile(Out("readme.txt")), "hello");
  ExpectPreviousFileKept();
}

TEST_F(FailingEntries, ACancelMidEntryLeavesNoPartialFile) {
  ExtractCommand command = Command();
  command.archive = Zip("cancel.zip", "").string();
  GoOn observer;
  observer.stopAtBlock = 2;  // the first block of the big file went to disk
  OutputText output;
  EXPECT_EQ(ExtractArchive(command, observer, output), ExtractOutcome::kAborted);
  EXPECT_TRUE(fs::exists(Out("readme.txt")));  // an empty entry, done before
  ExpectPreviousFileKept();
}

// Each name that no encoding decodes is named by its own bytes as the
// archive holds them, whatever the flag says and wherever it stands (also
// in a zip behind other data, as a self-extractor is, and in zip64 fields).
TEST_F(Extractor, AnUndecodableNameIsAnErrorNamedInHex) {
  using test::ZipForm;
  const struct {
    test::ZipNameFlag flag;
    ZipForm form;
    std::string prefix;
    std::vector<std::string> names;
    std::vector<const char*> hex;
  } cases[] = {
      {test::ZipNameFlag::kNone,
       ZipForm::kPlain,
       "",
       {"\xFF\xFE\x80\x81.txt", "a\\\xFF.txt"},
       {"FFFE80812E747874", "615CFF2E747874"}},
      {test::ZipNameFlag::kUtf8,
       ZipForm::kPlain,
       "",
       {"\xFF\xFE.txt", "\xFE\xFF.txt", "a\\\xFF.txt", "\x80\x81.txt"},
       {"FFFE2E747874", "FEFF2E747874", "615CFF2E747874", "80812E747874"}},
      {test::ZipNameFlag::kUtf8, ZipForm::kPlain, std::string(3000, 'x'), {"\xFE\xFF.txt", "\xFF\\"}, {"FEFF2E747874", "FF5C"}},
      {test::ZipNameFlag::kUtf8,
       ZipForm::kZip64,
       "",
       {"\xFF\xFE.txt", "a\\\xFF.txt", "\xFF\\"},
       {"FFFE2E747874", "615CFF2E747874", "FF5C"}},
      {test::ZipNameFlag::kNone, ZipForm::kZip64, "", {"\xFF\xFE\x80\x81.txt"}, {"FFFE80812E747874"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(&c - cases);
    std::vector<test::TestEntry> entries = {{"before.txt", "1"}};
    for (const std::string& name : c.names) entries.emplace_back(name, "lost");
    entries.emplace_back("after.txt", "2");
    ExtractCommand command = Command();
    command.archive = test::MakeZip(work_.path() / "names.zip", entries, c.flag, c.form).string();
    test::WriteFile(command.archive, c.prefix + ReadFile(command.archive));
    fs::remove_all(Out(""));
    GoOn observer;
    OutputText output;
    EXPECT_EQ(ExtractArchive(command, observer, output), ExtractOutcome::kErrors);
    std::string text = output.Render(4096);
    for (const char* hex : c.hex) {
      EXPECT_NE(text.find(std::string("ERROR: Can not decode the name of an entry : ") + hex + "\n"),
                std::string::npos)
          << text;
    }
    EXPECT_EQ(ReadFile(Out("before.txt")), "1");
    EXPECT_EQ(ReadFile(Out("after.txt")), "2");
  }
}

// A header that fails its check is skipped by the reader, with the file it
// announces: the extraction fails, naming the archive, whatever follows.
TEST_F(Extractor, ADamagedHeaderInAPlainTarIsAnError) {
  std::vector<test::TarMember> members;
  for (char letter = 'a'; letter <= 'e'; ++letter) members.push_back({'0', std::string(1, letter) + ".txt", "", "new"});
  fs::path tar = test::MakeTypedTar(work_.path() / "plain.tar", members);
  std::string bytes = ReadFile(tar);
  bytes[512 + 512 + 10] ^= 0x20;  // in the name of the second header
  test::WriteFile(tar, bytes);
  test::WriteFile(Out("b.txt"), "old");
  ExtractCommand command = Command();
  command.archive = tar.string();
  GoOn observer;
  OutputText output;
  EXPECT_EQ(ExtractArchive(command, observer, output), ExtractOutcome::kErrors) << output.Render(4096);
  std::string text = output.Render(4096);
  EXPECT_NE(text.find("ERROR: " + tar.string() + " : "), std::string::npos) << text;
  EXPECT_EQ(text.find("Everything is Ok"), std::string::npos) << text;
  EXPECT_EQ(Count(text, "ERROR: "), 1) << text;
  EXPECT_EQ(ReadFile(Out("b.txt")), "old");
  EXPECT_EQ(ReadFile(Out("e.txt")), "new");
}

// An installed tree in which f03.bin has a hard link and symbolic links, and
// a package that brings a new f03.bin with the same links (a symbolic one
// before its target): in every mode, each link that the extraction makes
// reads what it placed for f03.bin, also under a name of its own choosing.
TEST_F(Extractor, LinksPointAtWhatTheExtractionPlacedForTheirTarget) {
  const std::string old(70000, 'o'), fresh(70000, 'n');
  fs::path before = test::MakeTypedTar(work_.path() / "v1.tar", {{'0', "f03.bin", "", old},
                                                                 {'1', "hard3", "f03.bin"},
                                                                 {'2', "sl", "f03.bin"},
                                                                 {'2', "early", "f03.bin"}});
  fs::path after = test::MakeTypedTar(work_.path() / "v2.tar", {{'2', "early", "f03.bin"},
                                                                {'0', "f03.bin", "", fresh},
                                                                {'1', "hard3", "f03.bin"},
                                                                {'1', "hnew", "f03.bin"},
                                                                {'2', "sl", "f03.bin"},
                                                                {'2', "snew", "f03.bin"}});
  const struct {
    OverwriteMode mode;
    const char* placed;  // where the package's f03.bin is now
    std::vector<std::string> hard, symbolic;  // the links the extraction made
    bool fresh;                               // what they read
  } cases[] = {
      {OverwriteMode::kOverwrite, "f03.bin", {"hard3", "hnew"}, {"early", "sl", "snew"}, true},
      {OverwriteMode::kSkipExisting, "f03.bin", {"hnew"}, {"snew"}, false},
      {OverwriteMode::kRenameExtracted, "f03_1.bin", {"hard3_1", "hnew"}, {"early_1", "sl_1", "snew"}, true},
      {OverwriteMode::kRenameExisting, "f03.bin", {"hard3", "hnew"}, {"early", "sl", "snew"}, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE("mode " + std::to_string(static_cast<int>(c.mode)));
    fs::remove_all(Out(""));
    ExtractCommand command = Command();
    command.archive = before.string();
    GoOn observer;
    OutputText output;
    ASSERT_EQ(ExtractArchive(command, observer, output), ExtractOutcome::kOk) << output.Render(4096);
    command.archive = after.string();
    command.overwrite = c.mode;
    EXPECT_EQ(ExtractArchive(command, observer, output), ExtractOutcome::kOk) << output.Render(4096);
    EXPECT_TRUE(ReadFile(Out(c.placed)) == (c.fresh ? fresh : old));
    for (const std::string& link : c.hard) {
      EXPECT_TRUE(fs::equivalent(Out(link), Out(c.placed))) << link;
      EXPECT_TRUE(ReadFile(Out(link)) == (c.fresh ? fresh : old)) << link;
    }
    for (const std::string& link : c.symbolic) {
      EXPECT_TRUE(fs::is_symlink(Out(link))) << link;
      EXPECT_TRUE(ReadFile(Out(link)) == (c.fresh ? fresh : old)) << link;
    }
  }
}

// A link is judged where it really leads: through the links that earlier
// entries made.
TEST_F(Extractor, LinksThroughEarlierLinksMustStayInside) {
  ExtractCommand command = Command();
  command.archive = test::MakeTar(work_.path() / "chain.tar", {{"good.txt", "good"},
                                                              {"here", "", "."},
                                                              {"escape", "", "here/../outside"},
                                                              {"sub/up", "", ".."},
                                                              {"sub/escape", "", "up/../x"},
                                                              {"via", "", "sub/up/good.txt"},
                                                              {"abs_escape", "", "abs_out/x"},
                                                              {"abs_via", "", "abs_in/good.txt"}})
                        .string();
  // Links the user already had there, written with absolute targets.
  fs::create_directories(Out(""));
  fs::create_directory_symlink(work_.path(), Out("abs_out"));
  fs::create_directory_symlink(fs::canonical(Out("")), Out("abs_in"));
  GoOn observer;
  OutputText output;
  EXPECT_EQ(ExtractArchive(command, observer, output), ExtractOutcome::kErrors);
  EXPECT_EQ(ReadFile(Out("abs_via")), "good");
  for (const char* name : {"escape", "sub/escape", "abs_escape"}) {
    EXPECT_FALSE(fs::is_symlink(fs::symlink_status(Out(name)))) << name;
    EXPECT_NE(output.Render(4096).find(std::string("Dangerous link path was ignored : ") + name), std::string::npos)
        << output.Render(4096);
  }
  EXPECT_EQ(ReadFile(Out("via")), "good");  // a chain that stays inside is fine
}

}  // namespace
}  // namespace zorvek::archiver
