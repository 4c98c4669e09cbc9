// Compressed tars, whose check covers the whole stream rather than each
// entry: a damaged byte anywhere must fail the extraction, and no file that
// stood there before may be replaced, or moved aside, for data whose check
// has not passed.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <random>
#include <set>
#include <tuple>
#include <utility>

#include "archiver/archive_extractor.h"
#include "installer/test_archives.h"
#include "support/run_tool.h"

namespace zorvek::archiver {
namespace {

namespace fs = std::filesystem;
using test::ReadFile;

struct GoOn : ExtractionObserver {
  bool OnEntryBegin(const ExtractProgress&) override {
    if (atFirstEntry) std::exchange(atFirstEntry, nullptr)();
    return true;
  }
  bool OnBlockWritten(const ExtractProgress& progress) override {
    if (blocks == 0) first = progress;
    last = progress;
    return ++blocks != stopAtBlock;
  }
  ExtractProgress first;  // as the first block and the last block reported it
  ExtractProgress last;
  int blocks = 0;
  int stopAtBlock = 0;  // the block whose report answers "stop"; 0: none
  std::function<void()> atFirstEntry;  // what another program does then
};

// Bytes that no compressor shrinks: a flipped byte in their compressed form
// changes the data without upsetting the decoder, so only the stream's check
// can tell.
std::string RandomBytes(std::size_t size, unsigned seed) {
  std::mt19937 generator(seed);
  std::string bytes(size, '\0');
  for (char& byte : bytes) byte = static_cast<char>(generator());
  return bytes;
}

// Compresses `from` into `to` with `kind` ("gzip", "gzip-members" for two
// gzip members one after the other, "xz", "bzip2", "zstd").
const char kCompressScript[] = R"(
import bz2, gzip, lzma, subprocess, sys
data = open(sys.argv[1], 'rb').read()
kind, out = sys.argv[2], sys.argv[3]
if kind == 'gzip': packed = gzip.compress(data)
elif kind == 'gzip-members': packed = gzip.compress(data[:100000]) + gzip.compress(data[100000:])
elif kind == 'xz': packed = lzma.compress(data, format=lzma.FORMAT_XZ, check=lzma.CHECK_CRC64)
elif kind == 'bzip2': packed = bz2.compress(data)
else: packed = subprocess.run(['zstd', '-q', '-c', '--check', sys.argv[1]], check=True, capture_output=True).stdout
open(out, 'wb').write(packed)
)";

std::vector<std::string> TemporariesUnder(const fs::path& folder) {
  std::vector<std::string> found;
  for (const auto& item : fs::recursive_directory_iterator(folder)) {
    if (item.path().filename().string().rfind(".extracting-", 0) == 0) found.push_back(item.path().string());
  }
  return found;
}

// Every file and link below `folder`, by its path there.
std::set<std::string> NamesUnder(const fs::path& folder) {
  std::set<std::string> found;
  for (const auto& item : fs::recursive_directory_iterator(folder)) {
    if (!item.is_directory()) found.insert(item.path().lexically_relative(folder).string());
  }
  return found;
}

class CompressedStream : public ::testing::Test {
 protected:
  void SetUp() override {
    files_ = {{"a.bin", RandomBytes(200000, 1)}, {"sub/b.bin", RandomBytes(300000, 2)}, {"c.txt", "small"}};
    // A link over a file replaces it as a file does; the last one lands
    // only after the files waiting to replace others.
    std::vector<test::TarMember> members = {{'2', "first-link", "c.txt"}};
    for (const auto& [name, data] : files_) members.push_back({'0', name, "", data});
    members.push_back({'2', "link", "c.txt"});
    fs::path tar = test::MakeTypedTar(work_.path() / "t.tar", members);
    // Zeros past the tar's end marker, as a tape's record size leaves them:
    // the tar reader is done long before the stream ends.
    test::WriteFile(tar, ReadFile(tar) + std::string(1 << 16, '\0'));
  }

  fs::path Compress(const std::string& kind, const std::string& tar = "t.tar") {
    fs::path packed = work_.path() / (tar + "." + kind);
    int status = test::RunTool({"python3", "-c", kCompressScript, (work_.path() / tar).string(), kind,
                                packed.string()},
                               work_.path());
    if (status != 0) throw std::runtime_error("compressing with " + kind + " failed");
    return packed;
  }

  // A copy of `archive` with the byte at `offset` flipped, or cut short
  // there.
  static fs::path DamagedCopy(const fs::path& archive, long offset, bool cut, const fs::path& copy) {
    std::string bytes = ReadFile(archive);
    std::size_t at = offset >= 0 ? offset : bytes.size() + offset;
    if (cut) bytes.resize(at);
    if (!cut) bytes[at] ^= 0x01;
    test::WriteFile(copy, bytes);
    return copy;
  }

  std::pair<ExtractOutcome, std::string> Extract(const fs::path& archive, int stopAtBlock = 0,
                                                 OverwriteMode mode = OverwriteMode::kOverwrite,
                                                 std::function<void()> atFirstEntry = nullptr) {
    ExtractCommand command;
    command.archive = archive.string();
    command.outputFolder = Out().string();
    command.overwrite = mode;
    GoOn observer;
    observer.stopAtBlock = stopAtBlock;
    observer.atFirstEntry = std::move(atFirstEntry);
    OutputText output;
    ExtractOutcome outcome = ExtractArchive(command, observer, output);
    blocksReported_ = observer.blocks;
    first_ = observer.first;
    last_ = observer.last;
    return {outcome, output.Render(1 << 16)};
  }

  fs::path Out() const { return work_.path() / "out"; }

  // The old tree: each file of the archive, and each of its links when
  // `withLinks`, stands as a file. Its names.
  std::set<std::string> WriteOldTree(bool withLinks) {
    std::set<std::string> names;
    for (const auto& [name, data] : files_) names.insert(name);
    if (withLinks) names.insert({"first-link", "link"});
    for (const std::string& name : names) test::WriteFile(Out() / name, "old " + name);
    return names;
  }

  test::TempFolder work_;
  std::vector<std::pair<std::string, std::string>> files_;
  int blocksReported_ = 0;  // by the last extraction
  ExtractProgress first_;   // its first and last report
  ExtractProgress last_;
};

// The bytes that this process reads (from any file, with any of its
// threads) while `run` runs.
template <typename Run>
std::uint64_t BytesReadWhile(Run run) {
  auto readSoFar = [] {
    std::ifstream io("/proc/self/io");
    std::string key;
    std::uint64_t value = 0;
    while (io >> key >> value) {
      if (key == "rchar:") return value;
    }
    throw std::runtime_error("no rchar in /proc/self/io");
  };
  std::uint64_t before = readSoFar();
  run();
  return readSoFar() - before;
}

TEST_F(CompressedStream, AFlippedByteFailsTheRunAndReplacesNothing) {
  const struct {
    const char* place;
    long offset;  // from the start, or from the end when negative
    bool cut;     // the stream ends there
  } flips[] = {{"in a file's data", 0, false}, {"in the trailer", -3, false}, {"cut in the trailer", -3, true}};
  for (const char* kind : {"gzip", "gzip-members", "xz", "bzip2", "zstd"}) {
    fs::path packed = Compress(kind);
    fs::remove_all(Out());
    auto [cleanOutcome, cleanText] = Extract(packed);
    EXPECT_EQ(cleanOutcome, ExtractOutcome::kOk) << kind << "\n" << cleanText;
    for (const auto& flip : flips) {
      // A quarter in lies within a.bin, the first file.
      long offset = flip.offset != 0 ? flip.offset : static_cast<long>(fs::file_size(packed) / 4);
      fs::path damaged = DamagedCopy(packed, offset, flip.cut, work_.path() / "damaged");
      // Without old files at the links' places, the first file that meets
      // an old one does so before anything waited for the check.
      const struct {
        OverwriteMode mode;
        bool overExisting;
        bool oldLinks;
        const char* trace;
      } runs[] = {{OverwriteMode::kOverwrite, false, false, ", fresh"},
                  {OverwriteMode::kOverwrite, true, true, ", over a tree"},
                  {OverwriteMode::kRenameExisting, true, false, ", renaming the old files"},
                  {OverwriteMode::kRenameExisting, true, true, ", renaming the old files and links"}};
      for (const auto& [mode, overExisting, oldLinks, trace] : runs) {
        SCOPED_TRACE(std::string(kind) + ", " + flip.place + trace);
        fs::remove_all(Out());
        std::set<std::string> oldNames;
        if (overExisting) oldNames = WriteOldTree(oldLinks);
        auto [outcome, text] = Extract(damaged, 0, mode);
        EXPECT_NE(outcome, ExtractOutcome::kOk) << text;
        EXPECT_NE(text.find("ERROR: "), std::string::npos) << text;
        EXPECT_EQ(text.find("Everything is Ok"), std::string::npos) << text;
        if (overExisting) {
          for (const auto& [name, data] : files_) EXPECT_TRUE(ReadFile(Out() / name) == "old " + name) << name << " was replaced";
          for (const char* link : {"first-link", "link"}) {
            EXPECT_FALSE(oldLinks && fs::is_symlink(Out() / link)) << link << " was replaced";
          }
          // Nothing was moved aside either; a link may stand where nothing did.
          for (const std::string& name : NamesUnder(Out())) {
            EXPECT_TRUE(oldNames.count(name) > 0 || name == "first-link" || name == "link") << name << " is new";
          }
        }
        EXPECT_EQ(TemporariesUnder(Out()), std::vector<std::string>{});
      }
    }
  }
}

// The stream is decoded once, for the extraction and its check together,
// and the dialog's whole is not counted by decoding it once more: its bar
// follows the archive's bytes read.
TEST_F(CompressedStream, TheArchiveIsReadOnce) {
  // Files alone: a link after files that wait for the check wants its
  // verdict before the decoder may have reached the stream's end, which
  // costs a second reading whenever the decoder lags (a busy machine).
  std::vector<test::TarMember> members;
  for (const auto& [name, data] : files_) members.push_back({'0', name, "", data});
  test::MakeTypedTar(work_.path() / "files.tar", members);
  // A plain tar too: its headers lie among the data, and counting them
  // would read it all once more.
  for (const char* kind : {"gzip", "gzip-members", "xz", "bzip2", "zstd", "none"}) {
    SCOPED_TRACE(kind);
    fs::path packed = kind == std::string("none") ? work_.path() / "files.tar" : Compress(kind, "files.tar");
    fs::remove_all(Out());
    WriteOldTree(false);
    ExtractOutcome outcome{};
    std::string text;
    std::uint64_t read = BytesReadWhile([&] { std::tie(outcome, text) = Extract(packed); });
    EXPECT_LT(read, fs::file_size(packed) * 3 / 2);
    EXPECT_EQ(outcome, ExtractOutcome::kOk) << text;
    for (const auto& [name, data] : files_) EXPECT_TRUE(ReadFile(Out() / name) == data) << name;
    EXPECT_EQ(last_.archiveSize, fs::file_size(packed));
    EXPECT_LE(first_.archiveRead, last_.archiveRead);
    EXPECT_GT(last_.archiveRead, last_.archiveSize / 2);
    EXPECT_LE(last_.archiveRead, last_.archiveSize);
  }
}

// Installed again over its own tree, a package's links stand already as it
// makes them: nothing changes on the disk for them, so they need neither the
// files that wait nor the stream's verdict, and the package, whose decoder
// is far from its end at the link, is read once all the same.
TEST_F(CompressedStream, LinksThatStandAsThePackageMakesThemNeedNoSecondReading) {
  test::MakeTypedTar(work_.path() / "linked.tar", {{'0', "a.bin", "", RandomBytes(200000, 1)},
                                                   {'2', "link", "a.bin"},
                                                   {'0', "big.bin", "", RandomBytes(8 << 20, 4)}});
  for (const char* kind : {"gzip", "zstd"}) {
    SCOPED_TRACE(kind);
    fs::path packed = Compress(kind, "linked.tar");
    fs::remove_all(Out());
    ASSERT_EQ(Extract(packed).first, ExtractOutcome::kOk);
    ExtractOutcome outcome{};
    std::string text;
    std::uint64_t read = BytesReadWhile([&] { std::tie(outcome, text) = Extract(packed); });
    EXPECT_LT(read, fs::file_size(packed) * 3 / 2);
    EXPECT_EQ(outcome, ExtractOutcome::kOk) << text;
    EXPECT_EQ(fs::read_symlink(Out() / "link"), "a.bin");
    EXPECT_EQ(ReadFile(Out() / "link"), RandomBytes(200000, 1));
    EXPECT_EQ(TemporariesUnder(Out()), std::vector<std::string>{});
  }
}

// A link that changes its target wants the verdict of the stream while the
// decoder is far from its end, and so a second reading of the package.
// Another program renames a sound package over the damaged one's name as
// the extraction begins: the verdict is still on the damaged bytes that
// are being installed, and nothing is replaced.
TEST_F(CompressedStream, TheVerdictIsOnThePackageBeingInstalledWhateverItsNameLeadsTo) {
  test::MakeTypedTar(work_.path() / "linked.tar", {{'0', "a.bin", "", RandomBytes(200000, 1)},
                                                   {'2', "link", "a.bin"},
                                                   {'0', "big.bin", "", RandomBytes(8 << 20, 4)}});
  for (const char* kind : {"gzip", "zstd"}) {
    SCOPED_TRACE(kind);
    fs::path sound = Compress(kind, "linked.tar");
    // 60 % in lies within big.bin, past the link.
    fs::path damaged = DamagedCopy(sound, static_cast<long>(fs::file_size(sound) * 3 / 5), false,
                                   work_.path() / "package");
    fs::path soundCopy = work_.path() / "sound";
    fs::copy_file(sound, soundCopy, fs::copy_options::overwrite_existing);
    fs::remove_all(Out());
    for (const char* name : {"a.bin", "big.bin"}) test::WriteFile(Out() / name, std::string("old ") + name);
    fs::create_symlink("big.bin", Out() / "link");
    auto [outcome, text] = Extract(damaged, 0, OverwriteMode::kOverwrite, [&] { fs::rename(soundCopy, damaged); });
    EXPECT_EQ(ReadFile(damaged), ReadFile(sound)) << "the package was not renamed over";
    EXPECT_NE(outcome, ExtractOutcome::kOk) << text;
    EXPECT_EQ(text.find("Everything is Ok"), std::string::npos) << text;
    for (const char* name : {"a.bin", "big.bin"}) EXPECT_EQ(ReadFile(Out() / name), std::string("old ") + name);
    EXPECT_EQ(fs::read_symlink(Out() / "link"), "big.bin");
    EXPECT_EQ(TemporariesUnder(Out()), std::vector<std::string>{});
  }
}

// A plain tar begins with its first entry's name, which may look like the
// start of a compressed stream: it is read as the tar it is.
TEST_F(CompressedStream, APlainTarWhoseFirstNameLooksCompressedIsATar) {
  for (const char* name : {"BZh9 notes.txt", "BZh1.dat"}) {
    SCOPED_TRACE(name);
    fs::path tar = test::MakeTypedTar(work_.path() / "plain.tar", {{'0', name, "", "plain"}});
    fs::remove_all(Out());
    auto [outcome, text] = Extract(tar);
    EXPECT_EQ(outcome, ExtractOutcome::kOk) << text;
    EXPECT_EQ(ReadFile(Out() / name), "plain");
  }
}

// Renaming what stands there, a whole stream moves each old file aside
// once its check has passed, and the new file takes the name.
TEST_F(CompressedStream, RenamingWhatStandsThereMovesOldFilesAsideOnceTheCheckPassed) {
  for (const char* kind : {"gzip", "xz"}) {
    SCOPED_TRACE(kind);
    fs::path packed = Compress(kind);
    fs::remove_all(Out());
    WriteOldTree(true);
    auto [outcome, text] = Extract(packed, 0, OverwriteMode::kRenameExisting);
    EXPECT_EQ(outcome, ExtractOutcome::kOk) << text;
    for (const auto& [name, data] : files_) {
      EXPECT_TRUE(ReadFile(Out() / name) == data) << name << " is not the new file";
      fs::path aside = Out() / name;
      aside.replace_filename(aside.stem().string() + "_1" + aside.extension().string());
      EXPECT_TRUE(ReadFile(aside) == "old " + name) << aside << " is not the old file";
    }
    for (const char* link : {"first-link", "link"}) {
      EXPECT_TRUE(fs::is_symlink(Out() / link)) << link;
      EXPECT_EQ(ReadFile(Out() / (std::string(link) + "_1")), std::string("old ") + link) << link;
    }
    EXPECT_EQ(TemporariesUnder(Out()), std::vector<std::string>{});
  }
  // One name twice: each file in turn pushes what stands there aside, in
  // the order of the entries.
  test::MakeTypedTar(work_.path() / "twice.tar",
                     {{'0', "twice.txt", "", "one"}, {'0', "big.bin", "", RandomBytes(300000, 3)},
                      {'0', "twice.txt", "", "two"}});
  fs::path packed = Compress("xz", "twice.tar");
  fs::remove_all(Out());
  test::WriteFile(Out() / "twice.txt", "old");
  auto [outcome, text] = Extract(packed, 0, OverwriteMode::kRenameExisting);
  EXPECT_EQ(outcome, ExtractOutcome::kOk) << text;
  EXPECT_EQ(ReadFile(Out() / "twice.txt"), "two");
  EXPECT_EQ(ReadFile(Out() / "twice_1.txt"), "old");
  EXPECT_EQ(ReadFile(Out() / "twice_2.txt"), "one");
}

// A cancel leaves each old file as it was or whole and new, never a
// temporary, whether or not the stream's check has passed by then.
TEST_F(CompressedStream, ACancelOverATreeLeavesOldOrWholeFiles) {
  fs::path packed = Compress("xz");
  // The first block, one in the middle and the last that a whole run
  // reports (how many there are follows the sizes the reading works in).
  fs::remove_all(Out());
  Extract(packed);
  const int blocks = blocksReported_;
  ASSERT_GE(blocks, 3);
  for (int stopAt : {1, blocks / 2, blocks}) {
    SCOPED_TRACE(stopAt);
    fs::remove_all(Out());
    for (const auto& [name, data] : files_) test::WriteFile(Out() / name, "old " + name);
    auto [outcome, text] = Extract(packed, stopAt);
    EXPECT_EQ(outcome, ExtractOutcome::kAborted) << text;
    for (const auto& [name, data] : files_) {
      std::string now = ReadFile(Out() / name);
      EXPECT_TRUE(now == "old " + name || now == data) << name << " is neither the old file nor the whole new one";
    }
    EXPECT_EQ(TemporariesUnder(Out()), std::vector<std::string>{});
  }
}

}  // namespace
}  // namespace zorvek::archiver
