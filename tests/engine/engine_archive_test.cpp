/*
 * Checks the engine blob that the program embeds and what it unpacks to. The blob starts with a
 * four-byte little-endian header followed by a zip payload. `UnpackEngine` writes that payload out
 * and extracts it. The tests then read the resulting archive's member names and compression
 * methods through minizip. They also check the files left in the folder: the executable bit on the
 * engine, an empty session file and the configuration's key lines.
 */
#include "engine/engine_archive.h"

#include <gtest/gtest.h>
#include <minizip/unzip.h>
#include <sys/stat.h>

#include <vector>

#include "engine_harness.h"

namespace zorvek {
namespace {

using test::ReadFile;
using test::TempFolder;

// Walks the archive's members in stored order, pairing each name with its compression method,
// where 0 means stored and `Z_DEFLATED` means deflated.
std::vector<std::pair<std::string, int>> MemberNamesAndMethods(const std::string& archivePath) {
  std::vector<std::pair<std::string, int>> members;
  unzFile zip = unzOpen64(archivePath.c_str());
  for (int step = unzGoToFirstFile(zip); step == UNZ_OK; step = unzGoToNextFile(zip)) {
    unz_file_info64 info{};
    char name[256];
    unzGetCurrentFileInfo64(zip, &info, name, sizeof name, nullptr, 0, nullptr, 0);
    members.emplace_back(name, static_cast<int>(info.compression_method));
  }
  unzClose(zip);
  return members;
}

TEST(EngineArchive, BlobHeaderIsOneThenTheLength) {
  const unsigned char* blob = Aria2ZipX64;
  // The first four bytes, read little-endian, must equal 1; `EmbeddedPayload` returns what
  // follows, which must start with the zip signature "PK".
  EXPECT_EQ(blob[0] | blob[1] << 8 | blob[2] << 16 | blob[3] << 24, 1);
  auto payload = EmbeddedPayload(blob);
  EXPECT_GT(payload.size(), 1000u);
  EXPECT_EQ(payload[0], 'P');
  EXPECT_EQ(payload[1], 'K');
  // Both architectures point at one and the same blob.
  EXPECT_EQ(Aria2ZipX86, Aria2ZipX64);
}

TEST(EngineArchive, UnpacksTheFiveEngineFilesInOrder) {
  TempFolder temp;
  std::string exe = test::UnpackEngine(temp.Path());
  using Member = std::pair<std::string, int>;
  // Order and method both count: the session file and dht6.dat are stored, the other three
  // deflated.
  EXPECT_EQ(MemberNamesAndMethods(temp.Path() + "Aria2.zip"),
            (std::vector<Member>{{"aria2.session", 0},
                                 {"aria2c", Z_DEFLATED},
                                 {"dht.dat", Z_DEFLATED},
                                 {"dht6.dat", 0},
                                 {"aria2.conf", Z_DEFLATED}}));
  struct stat info {};
  ASSERT_EQ(stat(exe.c_str(), &info), 0);
  // The unpacked engine must carry the owner's execute bit, or it could not be launched.
  EXPECT_TRUE(info.st_mode & S_IXUSR);
  EXPECT_EQ(ReadFile(temp.Path() + "aria2.session"), "");
  EXPECT_EQ(ReadFile(temp.Path() + "dht6.dat").size(), 56u);
  EXPECT_EQ(ReadFile(temp.Path() + "dht.dat").substr(0, 8), std::string("\xA1\xA2\x02\0\0\0\0\x03", 8));
}

TEST(EngineArchive, ConfigurationKeepsTheEngineOnLoopbackWithAcceptedLimits) {
  TempFolder temp;
  test::UnpackEngine(temp.Path());
  std::string conf = ReadFile(temp.Path() + "aria2.conf");
  EXPECT_NE(conf.find("\nrpc-listen-all=false\n"), std::string::npos);
  EXPECT_EQ(conf.find("rpc-allow-origin-all"), std::string::npos);
  EXPECT_NE(conf.find("\nmax-connection-per-server=16\n"), std::string::npos);
  EXPECT_NE(conf.find("\nmax-concurrent-downloads=32\n"), std::string::npos);
  EXPECT_NE(conf.find("\n#save-session="), std::string::npos);
  // The tracker list is the last line, with no line end after it.
  std::string last = conf.substr(conf.rfind('\n') + 1);
  // `rfind` with start 0 can only match at the front, so this is a starts-with check.
  EXPECT_EQ(last.rfind("bt-tracker=", 0), 0u);
  EXPECT_EQ(conf.find('\r'), std::string::npos);
}

}  // namespace
}  // namespace zorvek
