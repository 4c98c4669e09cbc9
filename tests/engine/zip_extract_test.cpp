/*
 * Checks ZIP extraction into a folder, using archives built on the spot with minizip: the target
 * folder is created, same-named files and links are replaced, a missing archive gives -1 and a
 * damaged one 0, members that would leave the target are refused, and GBK member names arrive as
 * UTF-8 paths.
 */
#include "platform/zip_extract.h"

#include <gtest/gtest.h>
#include <minizip/zip.h>
#include <sys/stat.h>

#include <filesystem>
#include <utility>
#include <vector>

#include "engine_harness.h"

namespace zorvek {
namespace {

namespace fs = std::filesystem;
using test::ReadFile;
using test::TempFolder;
using test::WriteFile;

// Writes a ZIP whose member names are taken as given, hostile ones included.
void MakeZip(const std::string& path, const std::vector<std::pair<std::string, std::string>>& members) {
  // Creates a new archive on each call; each member is deflated at the default level with zeroed
  // file info and no comment or extra fields.
  zipFile zip = zipOpen64(path.c_str(), APPEND_STATUS_CREATE);
  ASSERT_NE(zip, nullptr);
  for (const auto& [name, content] : members) {
    zip_fileinfo info{};
    ASSERT_EQ(zipOpenNewFileInZip64(zip, name.c_str(), &info, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED,
                                    Z_DEFAULT_COMPRESSION, 0),
              ZIP_OK);
    zipWriteInFileInZip(zip, content.data(), static_cast<unsigned>(content.size()));
    zipCloseFileInZip(zip);
  }
  zipClose(zip, nullptr);
}

TEST(ZipExtract, CreatesTheTargetAndReplacesFilesOfTheSameName) {
  TempFolder temp;
  std::string archive = temp.Path() + "a.zip";
  MakeZip(archive, {{"one.txt", "new one"}, {"sub/two.txt", "two"}});
  std::string target = temp.Path() + "made/here/";
  // The return of 1 shows that both missing folders, "made" and "here", were created.
  ASSERT_EQ(platform::ExtractZipArchive(archive, target), 1);
  // The old content is longer than "new one", so the check after the second run shows the file was
  // truncated, not overwritten in place.
  WriteFile(target + "one.txt", "old content that is longer");
  // A link at a member's name is replaced, never written through.
  WriteFile(temp.Path() + "outside.txt", "keep");
  fs::remove(target + "sub/two.txt");
  fs::create_symlink(temp.Path() + "outside.txt", target + "sub/two.txt");

  ASSERT_EQ(platform::ExtractZipArchive(archive, target), 1);
  EXPECT_EQ(ReadFile(target + "one.txt"), "new one");
  EXPECT_FALSE(fs::is_symlink(target + "sub/two.txt"));
  EXPECT_EQ(ReadFile(target + "sub/two.txt"), "two");
  EXPECT_EQ(ReadFile(temp.Path() + "outside.txt"), "keep");
}

TEST(ZipExtract, MissingArchiveIsMinusOneAndDamagedArchiveIsZero) {
  TempFolder temp;
  EXPECT_EQ(platform::ExtractZipArchive(temp.Path() + "none.zip", temp.Path() + "t"), -1);
  WriteFile(temp.Path() + "bad.zip", "this is not a zip archive");
  EXPECT_EQ(platform::ExtractZipArchive(temp.Path() + "bad.zip", temp.Path() + "t"), 0);
}

TEST(ZipExtract, RefusesMembersThatWouldLeaveTheTarget) {
  for (const char* name : {"../escaped.txt", "sub/../../escaped.txt", "/tmp/zorvek-escaped.txt"}) {
    SCOPED_TRACE(name);
    TempFolder temp;
    std::string archive = temp.Path() + "evil.zip";
    MakeZip(archive, {{name, "x"}});
    // Each name is refused with 0, and the checks below show that nothing was written above the
    // target or at the absolute path.
    EXPECT_EQ(platform::ExtractZipArchive(archive, temp.Path() + "t/"), 0);
    EXPECT_FALSE(fs::exists(temp.Path() + "escaped.txt"));
    EXPECT_FALSE(fs::exists("/tmp/zorvek-escaped.txt"));
  }
}

TEST(ZipExtract, GbkPathsReachTheFileSystemAsUtf8) {
  TempFolder temp;
  std::string archive = temp.Path() + "a.zip";
  MakeZip(archive, {{"\xD6\xD0.txt", "gbk name"}});  // "中" in GBK, no UTF-8 flag
  ASSERT_EQ(platform::ExtractZipArchive(archive, temp.Path() + "下载/"), 1);
  EXPECT_EQ(ReadFile(temp.Path() + reinterpret_cast<const char*>(u8"下载/中.txt")), "gbk name");
}

}  // namespace
}  // namespace zorvek
