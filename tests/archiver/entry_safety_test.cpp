// Crafted archives against the install folder: links that lead out only
// once later entries have landed, special files, and the temporaries of an
// extraction that was killed.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <set>
#include <sstream>

#include "archiver/archive_extractor.h"
#include "installer/test_archives.h"
#include "support/child_wait.h"

namespace zorvek::archiver {
namespace {

namespace fs = std::filesystem;
using test::ReadFile;
using test::TarMember;
using test::ZipMember;

struct GoOn : ExtractionObserver {
  bool OnEntryBegin(const ExtractProgress&) override { return true; }
  bool OnBlockWritten(const ExtractProgress&) override { return true; }
};

struct Result {
  ExtractOutcome outcome;
  std::string text;
};

Result Extract(const fs::path& archive, const fs::path& folder, OverwriteMode mode = OverwriteMode::kOverwrite) {
  ExtractCommand command;
  command.archive = archive.string();
  command.outputFolder = folder.string();
  command.overwrite = mode;
  GoOn observer;
  OutputText output;
  ExtractOutcome outcome = ExtractArchive(command, observer, output);
  return {outcome, output.Render(1 << 16)};
}

// True when an error line of `text` names the entry `name`, in either form
// the archiver writes: "ERROR: <entry> : <reason>" or "ERROR: <reason> :
// <entry> -> <target>".
bool ErrorNames(const std::string& text, const std::string& name) {
  std::istringstream lines(text);
  for (std::string line; std::getline(lines, line);) {
    if (line.rfind("ERROR: " + name + " : ", 0) == 0) return true;
    if (line.rfind("ERROR: ", 0) == 0 && line.find(" : " + name + " -> ") != std::string::npos) return true;
  }
  return false;
}

// Links under `folder` that resolve outside it, as the system resolves them
// (also a dangling one: it names a place outside).
std::vector<std::string> LinksLeadingOut(const fs::path& folder) {
  std::vector<std::string> out;
  fs::path root = fs::canonical(folder);
  for (const auto& item : fs::recursive_directory_iterator(folder)) {
    if (!item.is_symlink()) continue;
    fs::path target = item.path().parent_path() / fs::read_symlink(item.path());
    fs::path where = fs::weakly_canonical(target).lexically_relative(root);
    if (where.empty() || *where.begin() == "..") out.push_back(item.path().lexically_relative(folder).string());
  }
  return out;
}

std::set<std::string> Names(const fs::path& folder) {
  std::set<std::string> names;
  for (const auto& item : fs::directory_iterator(folder)) names.insert(item.path().filename().string());
  return names;
}

bool Exists(const fs::path& path) { return fs::exists(fs::symlink_status(path)); }

class EntrySafety : public ::testing::Test {
 protected:
  fs::path Work(const fs::path& relative) const { return work_.path() / relative; }

  // A tree of real links on disk, packed by 7zz with the links stored as
  // links (-snl), as the packages are made.
  fs::path PackTree(const std::string& name, const std::vector<std::string>& folders,
                    const std::vector<std::pair<std::string, std::string>>& links,
                    const std::vector<std::string>& switches) {
    fs::path tree = Work("trees") / name;
    fs::create_directories(tree);
    for (const std::string& folder : folders) fs::create_directories(tree / folder);
    for (const auto& [link, target] : links) fs::create_symlink(target, tree / link);
    std::vector<std::string> all = switches;
    all.push_back("-snl");
    return test::Make7zz(tree, Work(name), all);
  }

  test::TempFolder work_;
};

// Each archive holds a link that looked inside when it was made and leads
// out once a later entry has landed.
TEST_F(EntrySafety, LinksThatLeadOutOnceLaterEntriesLandAreRemoved) {
  struct Case {
    fs::path archive;
    std::string bad;                // the link that would lead out
    std::vector<std::string> kept;  // links that stay, inside
  };
  std::vector<Case> cases = {
      {test::MakeTypedTar(Work("dotdot.tar"), {{'2', "a", "b/../x"}, {'2', "b", "."}}), "a", {"b"}},
      {test::MakeTypedTar(Work("later_dir_link.tar"),
                          {{'5', "q/"}, {'2', "L", "p/q/../.."}, {'2', "p", "."}}),
       "L", {"p"}},
      {PackTree("later_dir_link.7z", {"q"}, {{"L", "p/q/../.."}, {"p", "."}}, {"-t7z"}), "L", {"p"}},
      {test::MakeTypedTar(Work("hard_to_link.tar"), {{'0', "good.txt", "", "good"},
                                                     {'5', "a/"},
                                                     {'2', "a/s", "../good.txt"},
                                                     {'1', "h", "a/s"}}),
       "h", {"a/s"}},
      {test::MakeTypedTar(Work("link_below.tar"), {{'5', "d/"}, {'2', "b", "d/x/.."}, {'2', "d/x", ".."}}),
       "b", {"d/x"}},
      {PackTree("link_below.7z", {"d"}, {{"b", "d/x/.."}, {"d/x", ".."}}, {"-t7z"}), "b", {"d/x"}},
      {PackTree("link_below.zip", {"d"}, {{"b", "d/x/.."}, {"d/x", ".."}}, {"-tzip"}), "b", {"d/x"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.archive.filename().string());
    fs::path folder = Work("out") / c.archive.filename() / "install";
    Result result = Extract(c.archive, folder);
    EXPECT_EQ(result.outcome, ExtractOutcome::kErrors) << result.text;
    EXPECT_TRUE(ErrorNames(result.text, c.bad)) << result.text;
    EXPECT_FALSE(Exists(folder / c.bad)) << result.text;
    EXPECT_EQ(LinksLeadingOut(folder), std::vector<std::string>{});
    for (const std::string& link : c.kept) EXPECT_TRUE(fs::is_symlink(fs::symlink_status(folder / link))) << link;
  }
}

// An entry whose path runs through such a link touches nothing outside the
// folder in any overwrite mode, whatever its kind; nor does a hard link
// reach a file outside through it.
TEST_F(EntrySafety, NothingOutsideChangesThroughALinkThatLeadsOut) {
  const OverwriteMode modes[] = {OverwriteMode::kOverwrite, OverwriteMode::kSkipExisting,
                                 OverwriteMode::kRenameExtracted, OverwriteMode::kRenameExisting};
  const std::vector<TarMember> through = {{'0', "b/canary", "", "new"},
                                          {'5', "b/canary/"},
                                          {'1', "b/canary", "good.txt"},
                                          {'2', "b/canary", "x"},
                                          {'1', "h", "b/canary"}};
  int n = 0;
  for (OverwriteMode mode : modes) {
    for (const TarMember& member : through) {
      SCOPED_TRACE(std::string(1, member.type) + " in mode " + std::to_string(static_cast<int>(mode)));
      fs::path place = Work("t" + std::to_string(++n));
      test::WriteFile(place / "canary", "canary");
      fs::path archive = test::MakeTypedTar(
          place.string() + ".tar",
          {{'0', "good.txt", "", "good"}, {'5', "d/"}, {'2', "b", "d/x/.."}, {'2', "d/x", ".."}, member});
      Result result = Extract(archive, place / "install", mode);
      EXPECT_EQ(result.outcome, ExtractOutcome::kErrors) << result.text;
      EXPECT_EQ(Names(place), (std::set<std::string>{"canary", "install"})) << result.text;
      EXPECT_EQ(ReadFile(place / "canary"), "canary");
      EXPECT_EQ(fs::hard_link_count(place / "canary"), 1u);
      EXPECT_EQ(ReadFile(place / "install/good.txt"), "good");
    }
  }
}

// As root a broken extractor really makes device nodes: none is made, none
// replaces a file, and the other entries arrive. (A zip's FIFO mode reads
// as a plain file.)
TEST_F(EntrySafety, DevicesFifosAndSocketsAreNeverMade) {
  const OverwriteMode modes[] = {OverwriteMode::kOverwrite, OverwriteMode::kSkipExisting,
                                 OverwriteMode::kRenameExtracted, OverwriteMode::kRenameExisting};
  fs::path tar = test::MakeTypedTar(Work("special.tar"), {{'0', "good.txt", "", "good"},
                                                          {'3', "mem", "", "", 1, 1},
                                                          {'4', "disk", "", "", 7, 250},
                                                          {'6', "game.exe"},
                                                          {'1', "h", "user.fifo"},
                                                          {'0', "after.txt", "", "after"}});
  fs::path zip = test::MakeModedZip(Work("special.zip"), {{"sock.s", 0140644},
                                                          {"dev.c", 0020644},
                                                          {"ok.txt", 0100644, "ok"}});
  int n = 0;
  for (OverwriteMode mode : modes) {
    SCOPED_TRACE("mode " + std::to_string(static_cast<int>(mode)));
    fs::path folder = Work("special" + std::to_string(++n));
    test::WriteFile(folder / "game.exe", "the user's game");
    ASSERT_EQ(::mkfifo((folder / "user.fifo").c_str(), 0644), 0);  // the user's own
    Result result = Extract(tar, folder, mode);
    Result zipped = Extract(zip, folder, mode);
    EXPECT_EQ(result.outcome, ExtractOutcome::kErrors) << result.text;
    EXPECT_EQ(zipped.outcome, ExtractOutcome::kErrors) << zipped.text;
    for (const char* name : {"mem", "disk", "game.exe", "h"}) EXPECT_TRUE(ErrorNames(result.text, name)) << result.text;
    for (const char* name : {"sock.s", "dev.c"}) EXPECT_TRUE(ErrorNames(zipped.text, name)) << zipped.text;
    for (const char* name : {"mem", "disk", "h", "sock.s", "dev.c", "game_1.exe"}) {
      EXPECT_FALSE(Exists(folder / name)) << name;
    }
    // Reading a FIFO in its place would wait for a writer for ever.
    ASSERT_TRUE(fs::is_regular_file(fs::symlink_status(folder / "game.exe")));
    EXPECT_EQ(ReadFile(folder / "game.exe"), "the user's game");
    EXPECT_EQ(ReadFile(folder / "good.txt"), "good");
    EXPECT_EQ(ReadFile(folder / "after.txt"), "after");
    EXPECT_EQ(ReadFile(folder / "ok.txt"), "ok");
  }
}

// The archiver's temporaries in `folder` and below: ".extracting-" and eight
// hexadecimal digits.
std::vector<std::string> Temporaries(const fs::path& folder) {
  std::vector<std::string> found;
  for (const auto& item : fs::recursive_directory_iterator(folder)) {
    std::string name = item.path().filename().string();
    if (item.is_regular_file() && name.size() == 20 && name.rfind(".extracting-", 0) == 0 &&
        name.find_first_not_of("0123456789abcdef", 12) == std::string::npos) {
      found.push_back(item.path().lexically_relative(folder).string());
    }
  }
  return found;
}

// Kills its own process while the big file is half written.
struct KillMidFile : GoOn {
  bool OnBlockWritten(const ExtractProgress& progress) override {
    if (progress.entryWritten > 0 && progress.entryWritten < progress.entrySize) ::raise(SIGKILL);
    return true;
  }
};

TEST_F(EntrySafety, TheNextExtractionClearsTemporariesOfAKilledOne) {
  const std::string big = test::Pseudorandom(3 << 20);
  fs::path zip = test::MakeZip(Work("package.zip"), {{"readme.txt", "hello"}, {"data/big.bin", big}});
  fs::path folder = Work("install");
  test::WriteFile(folder / "data/big.bin", "the user's file");
  pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    ExtractCommand command;
    command.archive = zip.string();
    command.outputFolder = folder.string();
    KillMidFile observer;
    OutputText output;
    ExtractArchive(command, observer, output);
    ::_exit(0);
  }
  std::optional<int> status = test::WaitForEnd(child, std::chrono::seconds(20));
  ASSERT_TRUE(status) << "still extracting after 20 s, killed";
  ASSERT_TRUE(WIFSIGNALED(*status));
  ASSERT_EQ(Temporaries(folder).size(), 1u);  // what the kill left
  EXPECT_EQ(ReadFile(folder / "data/big.bin"), "the user's file");

  // Names the archiver never makes, and one that a running extraction holds.
  for (const char* name : {".extracting-notes", ".extracting-1234567", ".extracting-0123456789"}) {
    test::WriteFile(folder / "data" / name, "the user's");
  }
  fs::create_directories(folder / "data/.extracting-0badcafe");
  test::WriteFile(folder / "data/.extracting-0000beef", "in use");
  int held = ::open((folder / "data/.extracting-0000beef").c_str(), O_RDONLY | O_CLOEXEC);
  ASSERT_EQ(::flock(held, LOCK_EX), 0);

  // The next extraction only makes the folder again; then one only goes
  // through it, after another such temporary.
  Result result = Extract(test::MakeZip(Work("folder.zip"), {{"data/", ""}}), folder);
  EXPECT_EQ(result.outcome, ExtractOutcome::kOk) << result.text;
  EXPECT_EQ(Temporaries(folder), std::vector<std::string>{"data/.extracting-0000beef"});
  test::WriteFile(folder / "data/.extracting-0123abcd", "left by a killed extraction");
  result = Extract(test::MakeZip(Work("through.zip"), {{"data/more/other.txt", "other"}}), folder);
  EXPECT_EQ(result.outcome, ExtractOutcome::kOk) << result.text;
  EXPECT_EQ(Temporaries(folder), std::vector<std::string>{"data/.extracting-0000beef"});
  for (const char* name : {".extracting-notes", ".extracting-1234567", ".extracting-0123456789"}) {
    EXPECT_EQ(ReadFile(folder / "data" / name), "the user's") << name;
  }
  EXPECT_TRUE(fs::is_directory(folder / "data/.extracting-0badcafe"));

  result = Extract(zip, folder);
  ::close(held);
  EXPECT_EQ(result.outcome, ExtractOutcome::kOk) << result.text;
  EXPECT_EQ(Temporaries(folder), std::vector<std::string>{"data/.extracting-0000beef"});
  EXPECT_TRUE(ReadFile(folder / "data/big.bin") == big);
}

}  // namespace
}  // namespace zorvek::archiver
