// Reinstalling a package with links onto a disk whose file system has no
// links (exFAT, FAT), in a disk image of the test's own: a link that cannot
// be made is an error that says why, and the file that stood at its name
// stays as it was, in every overwrite mode.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <set>
#include <sstream>

#include "archiver/archive_extractor.h"
#include "installer/test_archives.h"
#include "support/run_tool.h"

namespace zorvek::archiver {
namespace {

namespace fs = std::filesystem;
using test::ReadFile;

struct GoOn : ExtractionObserver {
  bool OnEntryBegin(const ExtractProgress&) override { return true; }
  bool OnBlockWritten(const ExtractProgress&) override { return true; }
};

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

class LinklessDisk : public ::testing::TestWithParam<FileSystem> {
 protected:
  void SetUp() override {
    if (::geteuid() != 0) GTEST_SKIP() << "mounting a disk image needs root";
    fs::path image = work_.path() / "disk.img";
    test::WriteFile(image, "");
    fs::resize_file(image, 32 << 20);
    fs::create_directories(Disk());
    if (test::RunTool(With(GetParam().make, {image.string()}), work_.path()) != 0) {
      GTEST_SKIP() << "no " << GetParam().make[0] << " here";
    }
    for (const std::vector<std::string>& mount : GetParam().mounts) {
      mounted_ = test::RunTool(With(mount, {image.string(), Disk().string()}), work_.path()) == 0;
      if (mounted_) return;
    }
    GTEST_SKIP() << "no " << GetParam().name << " disk image could be mounted";
  }
  void TearDown() override {
    if (mounted_) test::RunTool({"umount", Disk().string()}, work_.path());
  }

  fs::path Disk() const { return work_.path() / "disk"; }

  test::TempFolder work_;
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

TEST_P(LinklessDisk, ALinkThatCannotBeMadeKeepsTheFileItWouldReplace) {
  fs::path tar = test::MakeTypedTar(work_.path() / "package.tar",
                                    {{'0', "target.txt", "", "new"}, {'2', "sl", "target.txt"}, {'1', "hl", "target.txt"}});
  const std::set<std::string> reasons = {std::strerror(ENOSYS), std::strerror(EPERM), std::strerror(EOPNOTSUPP)};
  int n = 0;
  for (OverwriteMode mode : {OverwriteMode::kOverwrite, OverwriteMode::kRenameExtracted, OverwriteMode::kRenameExisting,
                             OverwriteMode::kSkipExisting}) {
    SCOPED_TRACE("mode " + std::to_string(static_cast<int>(mode)));
    fs::path folder = Disk() / ("G" + std::to_string(++n));
    test::WriteFile(folder / "sl", "the old sl");
    test::WriteFile(folder / "hl", "the old hl");
    ExtractCommand command;
    command.archive = tar.string();
    command.outputFolder = folder.string();
    command.overwrite = mode;
    GoOn observer;
    OutputText output;
    ExtractOutcome outcome = ExtractArchive(command, observer, output);
    std::string text = output.Render(4096);
    EXPECT_EQ(ReadFile(folder / "sl"), "the old sl") << text;
    EXPECT_EQ(ReadFile(folder / "hl"), "the old hl") << text;
    EXPECT_EQ(ReadFile(folder / "target.txt"), "new") << text;
    std::set<std::string> names;
    for (const auto& item : fs::directory_iterator(folder)) names.insert(item.path().filename().string());
    EXPECT_EQ(names, (std::set<std::string>{"sl", "hl", "target.txt"})) << text;
    if (mode == OverwriteMode::kSkipExisting) {
      EXPECT_EQ(outcome, ExtractOutcome::kOk) << text;
      continue;
    }
    EXPECT_EQ(outcome, ExtractOutcome::kErrors) << text;
    EXPECT_EQ(reasons.count(ReasonFor(text, "sl")), 1u) << text;
    EXPECT_EQ(reasons.count(ReasonFor(text, "hl")), 1u) << text;
  }
}

}  // namespace
}  // namespace zorvek::archiver
