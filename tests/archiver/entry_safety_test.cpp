// Crafted archives against the install folder: links that lead out only
// once later entries have landed, special files, the temporaries of an
// extraction that was killed, and links on a disk that has none.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cctype>
#include <chrono>
#include <cstring>
#include <set>
#include <sstream>
#include <thread>

#include "archiver/archive_extractor.h"
#include "archiver/staged_file.h"
#include "archiver/temporary_name.h"
#include "child_extraction.h"
#include "installer/test_archives.h"
#include "support/run_tool.h"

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

const OverwriteMode kModes[] = {OverwriteMode::kOverwrite, OverwriteMode::kSkipExisting,
                                OverwriteMode::kRenameExtracted, OverwriteMode::kRenameExisting};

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
  const std::vector<TarMember> through = {{'0', "b/canary", "", "new"},
                                          {'5', "b/canary/"},
                                          {'1', "b/canary", "good.txt"},
                                          {'2', "b/canary", "x"},
                                          {'1', "h", "b/canary"}};
  int n = 0;
  for (OverwriteMode mode : kModes) {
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
  for (OverwriteMode mode : kModes) {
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

// The files under `folder` whose names begin with ".extracting-": the
// archiver's temporaries, and the user's files that only look like them.
std::set<std::string> Temporaries(const fs::path& folder) {
  std::set<std::string> found;
  for (const auto& item : fs::recursive_directory_iterator(folder)) {
    if (item.is_regular_file() && item.path().filename().string().rfind(".extracting-", 0) == 0) {
      found.insert(item.path().lexically_relative(folder).string());
    }
  }
  return found;
}

// Both ways of staging a file: anonymous where the file system has them,
// named where it does not.
enum class TemporaryKind { kAnonymous, kNamed };

// The kind as ctest names the case (".../Anonymous"), so that a time-out
// set for the case by name reaches it.
void PrintTo(TemporaryKind kind, std::ostream* out) { *out << (kind == TemporaryKind::kNamed ? "Named" : "Anonymous"); }

class EachTemporaryKind : public EntrySafety, public ::testing::WithParamInterface<TemporaryKind> {
 protected:
  void SetUp() override { ForceNamedTemporaries(GetParam() == TemporaryKind::kNamed); }
  void TearDown() override { ForceNamedTemporaries(false); }
};

INSTANTIATE_TEST_SUITE_P(Staging, EachTemporaryKind, ::testing::Values(TemporaryKind::kAnonymous, TemporaryKind::kNamed));

TEST_P(EachTemporaryKind, TheNextExtractionClearsTemporariesOfAKilledOne) {
  const std::string big = test::Pseudorandom(3 << 20);
  fs::path zip = test::MakeZip(Work("package.zip"), {{"readme.txt", "hello"}, {"data/big.bin", big}});
  fs::path folder = Work("install");
  test::WriteFile(folder / "data/big.bin", "the user's file");
  test::ReportingChild child = StartChildExtraction(
      {.archive = zip, .folder = folder, .namedTemporaries = GetParam() == TemporaryKind::kNamed, .killMidFile = true});
  ASSERT_GT(child.pid, 0) << child.error;
  std::optional<int> status = test::FinishChild(child, kChildDeadline).status;
  ASSERT_TRUE(status) << "still extracting at the deadline, killed";
  ASSERT_TRUE(WIFSIGNALED(*status));
  // An anonymous file goes with the process; a named one waits for the next
  // extraction.
  ASSERT_EQ(Temporaries(folder).size(), GetParam() == TemporaryKind::kNamed ? 1u : 0u);
  EXPECT_EQ(ReadFile(folder / "data/big.bin"), "the user's file");

  // The user's files that look like temporaries, also a held one.
  const std::set<std::string> users = {"data/.extracting-notes", "data/.extracting-0123abcd",
                                       "data/.extracting-0000beef"};
  for (const std::string& name : users) test::WriteFile(folder / name, "the user's");
  fs::create_directories(folder / "data/.extracting-0badcafe");
  int held = ::open((folder / "data/.extracting-0000beef").c_str(), O_RDONLY | O_CLOEXEC);
  ASSERT_EQ(::flock(held, LOCK_EX), 0);

  // The next extraction only makes the folder again.
  Result result = Extract(test::MakeZip(Work("folder.zip"), {{"data/", ""}}), folder);
  EXPECT_EQ(result.outcome, ExtractOutcome::kOk) << result.text;
  EXPECT_EQ(Temporaries(folder), users);
  result = Extract(zip, folder);
  ::close(held);
  EXPECT_EQ(result.outcome, ExtractOutcome::kOk) << result.text;
  EXPECT_EQ(Temporaries(folder), users);
  for (const std::string& name : users) EXPECT_EQ(ReadFile(folder / name), "the user's") << name;
  EXPECT_TRUE(fs::is_directory(folder / "data/.extracting-0badcafe"));
  EXPECT_TRUE(ReadFile(folder / "data/big.bin") == big);
}

// `name` with every occurrence of `from` in it turned into `to`.
std::string Replaced(std::string name, const std::string& from, const std::string& to) {
  for (std::size_t at = name.find(from); at != std::string::npos; at = name.find(from, at + to.size())) {
    name.replace(at, from.size(), to);
  }
  return name;
}

// An identity file of the system ("/etc/machine-id", the boot id) as the
// archiver writes it into its names: hexadecimal without dashes.
std::string IdOf(const fs::path& file) {
  std::string id;
  for (char c : ReadFile(file)) {
    if (std::isxdigit(static_cast<unsigned char>(c))) id.push_back(c);
  }
  return id;
}

// No process of an earlier boot runs: a temporary of this machine made then
// (a power cut during an installation) goes with the next extraction into
// its folder. One of another machine, met on a shared folder, may belong to
// a running extraction there, and stays.
TEST_F(EntrySafety, TemporariesOfAnEarlierBootGoWithTheNextExtraction) {
  const std::string boot = IdOf("/proc/sys/kernel/random/boot_id");
  const std::string machine = IdOf("/etc/machine-id");
  if (machine.empty()) GTEST_SKIP() << "this system has no machine id";
  const std::string name = NewTemporaryName();
  ASSERT_NE(name.find(boot), std::string::npos) << name;
  const std::string earlierBoot = Replaced(name, boot, "0123456789abcdef0123456789abcdef");
  const std::string otherMachine =
      Replaced(Replaced(name, boot, "fedcba9876543210fedcba9876543210"), machine, "00112233445566778899aabbccddeeff");
  fs::path folder = Work("install");
  for (const char* sub : {"", "data/"}) {
    test::WriteFile(folder / (sub + earlierBoot), test::Pseudorandom(1 << 20));
    test::WriteFile(folder / (sub + otherMachine), "another machine's");
  }
  Result result = Extract(test::MakeZip(Work("package.zip"), {{"top.txt", "top"}, {"data/file.txt", "new"}}), folder);
  EXPECT_EQ(result.outcome, ExtractOutcome::kOk) << result.text;
  EXPECT_EQ(Temporaries(folder), (std::set<std::string>{otherMachine, "data/" + otherMachine}));
  EXPECT_EQ(ReadFile(folder / "data/file.txt"), "new");
}

// A temporary name of this boot whose maker is gone: this process's name
// with a start time that no running process has.
std::string NameOfAGoneProcess() {
  std::string name = NewTemporaryName();
  std::size_t counter = name.rfind('.');
  std::size_t start = name.rfind('.', counter - 1);
  return name.replace(start + 1, counter - start - 1, "0");
}

// A disk of a few MiB of the test's own (tmpfs), where the room is short.
class SmallDisk : public EntrySafety {
 protected:
  void SetUp() override {
    if (::geteuid() != 0) GTEST_SKIP() << "mounting a file system needs root";
    fs::create_directories(Disk());
    mounted_ = test::RunTool({"mount", "-t", "tmpfs", "-o", "size=10m", "tmpfs", Disk().string()}, Work("")) == 0;
    if (!mounted_) GTEST_SKIP() << "no tmpfs could be mounted";
  }
  void TearDown() override {
    if (mounted_) test::RunTool({"umount", Disk().string()}, Work(""));
  }

  fs::path Disk() const { return Work("disk"); }

  bool mounted_ = false;
};

// A reinstall after a killed one, on a disk with room for the installed
// tree and a new one beside it (the new files wait beside the old ones for
// a batch), not for the killed run's temporaries too: the temporaries go
// before the first new file is written beside them, so the retry has the
// room they took. The extraction sees them gone as soon as it comes to
// their folder.
TEST_F(SmallDisk, ARetryHasTheRoomThatAKilledRunsTemporariesTook) {
  constexpr int kFiles = 4;
  constexpr std::size_t kMiB = 1 << 20;
  fs::path folder = Disk() / "install";
  std::vector<test::TestEntry> entries;
  for (int i = 0; i < kFiles; ++i) {
    const std::string name = "data/f" + std::to_string(i) + ".bin";
    test::WriteFile(folder / name, std::string(kMiB, 'o'));
    std::string data = test::Pseudorandom(kMiB);
    data[0] = static_cast<char>('0' + i);
    entries.emplace_back(name, data);
  }
  // The killed run's: less room is left than the new tree takes.
  for (int i = 0; i < 3; ++i) test::WriteFile(folder / "data" / NameOfAGoneProcess(), std::string(kMiB, 't'));
  fs::path tar = test::MakeTar(Work("new.tar"), entries);

  struct SeesTheFolder : GoOn {
    fs::path data;
    std::set<std::string> atFirstEntry = {"not reached"};
    bool OnEntryBegin(const ExtractProgress& progress) override {
      if (fs::path(progress.destinationName).parent_path() == data && atFirstEntry.count("not reached") != 0) {
        atFirstEntry = Temporaries(data);
      }
      return true;
    }
  } observer;
  observer.data = fs::canonical(folder / "data");
  ExtractCommand command;
  command.archive = tar.string();
  command.outputFolder = folder.string();
  OutputText output;
  ExtractOutcome outcome = ExtractArchive(command, observer, output);
  const std::string text = output.Render(1 << 16);
  EXPECT_EQ(observer.atFirstEntry, std::set<std::string>{});
  EXPECT_EQ(outcome, ExtractOutcome::kOk) << text;
  for (const test::TestEntry& entry : entries) EXPECT_TRUE(ReadFile(folder / entry.name) == entry.data) << entry.name;
  EXPECT_EQ(Temporaries(folder), std::set<std::string>{});
}

// A name proves nothing: the user's files and the package's own entries
// that look like temporaries stay, in every mode.
TEST_P(EachTemporaryKind, NothingThatTheExtractionDidNotMakeIsRemoved) {
  fs::path tar = test::MakeTypedTar(Work("names.tar"), {{'0', "data/file.txt", "", "new"},
                                                        {'0', ".extracting-12345678", "", "the package's"},
                                                        {'0', "data/.extracting-abcdef01", "", "the package's"}});
  int n = 0;
  for (OverwriteMode mode : kModes) {
    SCOPED_TRACE("mode " + std::to_string(static_cast<int>(mode)));
    fs::path folder = Work("names" + std::to_string(++n));
    test::WriteFile(folder / ".extracting-0badf00d", "the user's");
    test::WriteFile(folder / "data/.extracting-0badf00d", "the user's");
    Result result = Extract(tar, folder, mode);
    EXPECT_EQ(result.outcome, ExtractOutcome::kOk) << result.text;
    EXPECT_EQ(ReadFile(folder / ".extracting-0badf00d"), "the user's");
    EXPECT_EQ(ReadFile(folder / "data/.extracting-0badf00d"), "the user's");
    EXPECT_EQ(ReadFile(folder / ".extracting-12345678"), "the package's");
    EXPECT_EQ(ReadFile(folder / "data/.extracting-abcdef01"), "the package's");
    EXPECT_EQ(ReadFile(folder / "data/file.txt"), "new");
  }
}

// Two extractions into one folder at once, one replacing a tree that is
// already there while the other runs again and again through the same
// folders: no file of either goes missing. The replacing one runs in a
// child, started before the other starts on a thread of this process, and
// begins once that one runs.
TEST_P(EachTemporaryKind, TwoExtractionsIntoOneFolderKeepEachOthersFiles) {
  constexpr int kFolders = 50, kFiles = 60;
  std::vector<test::TestEntry> before, after, other;
  for (int d = 0; d < kFolders; ++d) {
    std::string folder = "d" + std::to_string(d) + "/";
    other.emplace_back(folder + "other.txt", "other");
    for (int f = 0; f < kFiles; ++f) {
      before.emplace_back(folder + "f" + std::to_string(f), "old");
      after.emplace_back(folder + "f" + std::to_string(f), "new " + std::to_string(d * kFiles + f));
    }
  }
  fs::path folder = Work("shared");
  for (OverwriteMode mode : {OverwriteMode::kOverwrite, OverwriteMode::kRenameExisting}) {
    SCOPED_TRACE("mode " + std::to_string(static_cast<int>(mode)));
    fs::remove_all(folder);
    ASSERT_EQ(Extract(test::MakeTar(Work("before.tar"), before), folder).outcome, ExtractOutcome::kOk);
    fs::path main = test::MakeTar(Work("after.tar"), after);
    fs::path second = test::MakeTar(Work("other.tar"), other);
    int go[2];
    ASSERT_EQ(::pipe2(go, O_CLOEXEC), 0);
    test::ReportingChild child = StartChildExtraction({.archive = main,
                                                       .folder = folder,
                                                       .mode = mode,
                                                       .namedTemporaries = GetParam() == TemporaryKind::kNamed,
                                                       .waitForInput = true},
                                                      go[0]);
    ::close(go[0]);
    if (child.pid <= 0) ::close(go[1]);
    ASSERT_GT(child.pid, 0) << child.error;
    std::atomic<bool> done{false};
    std::thread again([&] {
      while (!done) Extract(second, folder);
    });
    bool started = ::write(go[1], "g", 1) == 1;
    ::close(go[1]);
    ChildOutcome result = FinishChildExtraction(child);
    done = true;
    again.join();
    ASSERT_TRUE(started);
    ASSERT_TRUE(result.outcome) << "the child did not end by itself in time\n" << result.text;
    EXPECT_EQ(*result.outcome, static_cast<int>(ExtractOutcome::kOk)) << result.text;
    for (const test::TestEntry& entry : after) ASSERT_EQ(ReadFile(folder / entry.name), entry.data) << entry.name;
    if (mode == OverwriteMode::kRenameExisting) {
      EXPECT_EQ(ReadFile(folder / "d0/f0_1"), "old");
    }
    EXPECT_EQ(Temporaries(folder), std::set<std::string>{});
  }
}

// A hard link that carries data is a file of its own: it obeys the mode,
// lands whole or not at all, and never writes into the file it names.
TEST_F(EntrySafety, AHardLinkWithDataIsWrittenAsAFile) {
  const std::string data = test::Pseudorandom(3 << 20);
  fs::path tar = test::MakeTypedTar(Work("hard_data.tar"),
                                    {{'1', "config.ini", "config.ini", data}, {'1', "copy.ini", "config.ini", data}},
                                    test::TarFormat::kPax);
  const struct {
    OverwriteMode mode;
    bool replaced;   // config.ini holds the data
    bool renamed;    // config_1.ini exists
  } cases[] = {{OverwriteMode::kOverwrite, true, false},
               {OverwriteMode::kSkipExisting, false, false},
               {OverwriteMode::kRenameExtracted, false, true},
               {OverwriteMode::kRenameExisting, true, true}};
  int n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE("mode " + std::to_string(static_cast<int>(c.mode)));
    fs::path folder = Work("hard" + std::to_string(++n));
    test::WriteFile(folder / "config.ini", "the user's");
    Result result = Extract(tar, folder, c.mode);
    EXPECT_EQ(result.outcome, ExtractOutcome::kOk) << result.text;
    EXPECT_TRUE(ReadFile(folder / "copy.ini") == data);
    EXPECT_TRUE(ReadFile(folder / "config.ini") == (c.replaced ? data : "the user's"));
    EXPECT_EQ(Exists(folder / "config_1.ini"), c.renamed);
    if (c.renamed) {
      EXPECT_TRUE(ReadFile(folder / "config_1.ini") == (c.replaced ? "the user's" : data));
    }
    EXPECT_EQ(fs::hard_link_count(folder / "copy.ini"), 1u);
  }

  // A write that fails (the file-size limit, as a full disk would) costs the
  // user's file nothing.
  fs::path folder = Work("limited");
  test::WriteFile(folder / "config.ini", "the user's");
  ChildOutcome result = ExtractInChild({.archive = tar, .folder = folder, .fileSizeLimit = 1 << 20});
  EXPECT_EQ(result.outcome, static_cast<int>(ExtractOutcome::kErrors)) << result.text;
  EXPECT_TRUE(ErrorNames(result.text, "config.ini")) << result.text;
  EXPECT_EQ(ReadFile(folder / "config.ini"), "the user's");
  EXPECT_EQ(Names(folder), std::set<std::string>{"config.ini"});
}

// A hard link whose target runs through a link of the user's is refused at
// that link, in the same words whatever lies beyond it.
TEST_F(EntrySafety, AHardLinkThroughAUserLinkIsRefusedAtTheLink) {
  fs::path tar = test::MakeTypedTar(Work("through.tar"), {{'0', "good.txt", "", "good"},
                                                          {'1', "h1", "ext/fifo"},
                                                          {'1', "h2", "ext/alink"},
                                                          {'1', "h3", "ext/file"}});
  std::vector<std::string> texts;
  for (bool filled : {true, false}) {
    SCOPED_TRACE(filled ? "things outside" : "nothing outside");
    fs::path place = Work(filled ? "filled" : "empty");
    fs::create_directories(place / "outside");
    if (filled) {
      ASSERT_EQ(::mkfifo((place / "outside/fifo").c_str(), 0644), 0);
      fs::create_symlink("/etc/passwd", place / "outside/alink");
      test::WriteFile(place / "outside/file", "outside");
    }
    fs::create_directories(place / "install");
    fs::create_directory_symlink("../outside", place / "install/ext");
    Result result = Extract(tar, place / "install");
    EXPECT_EQ(result.outcome, ExtractOutcome::kErrors) << result.text;
    for (const char* name : {"h1", "h2", "h3"}) {
      EXPECT_TRUE(ErrorNames(result.text, name)) << result.text;
      EXPECT_FALSE(Exists(place / "install" / name)) << name;
    }
    EXPECT_EQ(ReadFile(place / "install/good.txt"), "good");
    if (filled) {
      EXPECT_EQ(fs::hard_link_count(place / "outside/file"), 1u);
    }
    texts.push_back(result.text);
  }
  EXPECT_EQ(texts[0], texts[1]);
}

// How to make a file system in an image and mount it: with the kernel's
// driver where it has one, else with a FUSE one.
struct FileSystem {
  const char* name;
  std::vector<std::string> make;                 // the image's path follows
  std::vector<std::vector<std::string>> mounts;  // the image and the mount point follow
};

void PrintTo(const FileSystem& system, std::ostream* out) { *out << system.name; }

const FileSystem kFileSystems[] = {
    {"exfat", {"mkfs.exfat"}, {{"mount", "-t", "exfat", "-o", "loop"}, {"mount", "-t", "exfat-fuse", "-o", "loop"}}},
    {"vfat", {"mkfs.vfat"}, {{"mount", "-t", "vfat", "-o", "loop"}, {"fusefat", "-o", "rw+"}}},
};

std::vector<std::string> With(std::vector<std::string> argv, const std::vector<std::string>& more) {
  argv.insert(argv.end(), more.begin(), more.end());
  return argv;
}

class LinklessDisk : public EntrySafety, public ::testing::WithParamInterface<FileSystem> {
 protected:
  void SetUp() override {
    if (::geteuid() != 0) GTEST_SKIP() << "mounting a disk image needs root";
    fs::path image = Work("disk.img");
    test::WriteFile(image, "");
    fs::resize_file(image, 32 << 20);
    fs::create_directories(Disk());
    if (test::RunTool(With(GetParam().make, {image.string()}), Work("")) != 0) {
      GTEST_SKIP() << "no " << GetParam().make[0] << " here";
    }
    for (const std::vector<std::string>& mount : GetParam().mounts) {
      mounted_ = test::RunTool(With(mount, {image.string(), Disk().string()}), Work("")) == 0;
      if (mounted_) return;
    }
    GTEST_SKIP() << "no " << GetParam().name << " disk image could be mounted";
  }
  void TearDown() override {
    if (mounted_) test::RunTool({"umount", Disk().string()}, Work(""));
  }

  fs::path Disk() const { return Work("disk"); }

  bool mounted_ = false;
};

INSTANTIATE_TEST_SUITE_P(FileSystems, LinklessDisk, ::testing::ValuesIn(kFileSystems));

// The reason given in the error line of the entry `name`, empty when there
// is no such line.
std::string ReasonFor(const std::string& text, const std::string& name) {
  std::istringstream lines(text);
  for (std::string line; std::getline(lines, line);) {
    if (line.rfind("ERROR: " + name + " : ", 0) == 0) return line.substr(10 + name.size());
  }
  return "";
}

// Reinstalling a package with links onto a disk whose file system has no
// links (exFAT, FAT), in a disk image of the test's own: a link that cannot
// be made is an error that says why, and the file that stood at its name
// stays as it was, in every overwrite mode.
TEST_P(LinklessDisk, ALinkThatCannotBeMadeKeepsTheFileItWouldReplace) {
  fs::path tar = test::MakeTypedTar(Work("package.tar"), {{'0', "target.txt", "", "new"},
                                                          {'2', "sl", "target.txt"},
                                                          {'1', "hl", "target.txt"}});
  const std::set<std::string> reasons = {std::strerror(ENOSYS), std::strerror(EPERM), std::strerror(EOPNOTSUPP)};
  int n = 0;
  for (OverwriteMode mode : {OverwriteMode::kOverwrite, OverwriteMode::kRenameExtracted, OverwriteMode::kRenameExisting,
                             OverwriteMode::kSkipExisting}) {
    SCOPED_TRACE("mode " + std::to_string(static_cast<int>(mode)));
    fs::path folder = Disk() / ("G" + std::to_string(++n));
    test::WriteFile(folder / "sl", "the old sl");
    test::WriteFile(folder / "hl", "the old hl");
    Result result = Extract(tar, folder, mode);
    const std::string& text = result.text;
    EXPECT_EQ(ReadFile(folder / "sl"), "the old sl") << text;
    EXPECT_EQ(ReadFile(folder / "hl"), "the old hl") << text;
    EXPECT_EQ(ReadFile(folder / "target.txt"), "new") << text;
    EXPECT_EQ(Names(folder), (std::set<std::string>{"sl", "hl", "target.txt"})) << text;
    if (mode == OverwriteMode::kSkipExisting) {
      EXPECT_EQ(result.outcome, ExtractOutcome::kOk) << text;
      continue;
    }
    EXPECT_EQ(result.outcome, ExtractOutcome::kErrors) << text;
    EXPECT_EQ(reasons.count(ReasonFor(text, "sl")), 1u) << text;
    EXPECT_EQ(reasons.count(ReasonFor(text, "hl")), 1u) << text;
  }
}

}  // namespace
}  // namespace zorvek::archiver
