// Real archives made at test time: 7zz for 7z and zip, Python's tarfile and
// zipfile for the entries no honest tool writes (".." steps, absolute names,
// links leading out, a zip name in GBK without the UTF-8 flag).
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "support/temp_files.h"
#include "support/utf8.h"

namespace zorvek::test {

namespace fs = std::filesystem;

// The package tree: readme.txt, data/big.bin (about 3 MiB), data/nested/
// deep.txt, 中文名.txt (UTF-8 name) and an empty folder.
void MakePackageTree(const fs::path& folder);
inline const std::string kChineseName = Utf8(u8"中文名.txt");
inline const std::string kChineseContent = Utf8(u8"中文内容");

// 7zz a <archive> <switches...> . run inside `tree`.
fs::path Make7zz(const fs::path& tree, const fs::path& archive, const std::vector<std::string>& switches);

// A tar with: good.txt, ../evil.txt, the absolute `absoluteName`, symlinks
// out -> ../outside, abs_link -> /etc, a hard link to ../outside_hard, a
// fine symlink sub/in_link -> ../good.txt, and pre/through.txt and a hard
// link pre_hard -> pre/secret (for a link that the test puts on disk first).
fs::path MakeHostileTar(const fs::path& archive, const std::string& absoluteName);

// A zip holding "../zip_evil.txt" and "ok.txt".
fs::path MakeHostileZip(const fs::path& archive);

// A zip whose one entry "中文.txt" is named in GBK without the UTF-8 flag,
// as older Windows tools write them.
fs::path MakeGbkNamedZip(const fs::path& archive);

// One entry of a tar or zip made by MakeTar or MakeZip.
struct TestEntry {
  TestEntry(std::string name, std::string data, std::string symlink = "")
      : name(std::move(name)), data(std::move(data)), symlink(std::move(symlink)) {}
  std::string name;     // as stored, byte for byte
  std::string data;     // a file's content
  std::string symlink;  // non-empty: a symbolic link to this target (tar)
};

// A tar (GNU format) of `entries` in their order.
fs::path MakeTar(const fs::path& archive, const std::vector<TestEntry>& entries);

// A deflated zip of `entries` in their order, their names stored byte for
// byte (also bytes no encoding accepts), flagged UTF-8 or not as asked.
// kZip64 puts every size and offset but the first entry's (0) in zip64
// extra fields and the directory's place in a zip64 end record, as a zip
// past 4 GiB or 65,535 entries has them.
enum class ZipNameFlag { kNone, kUtf8 };
enum class ZipForm { kPlain, kZip64 };
fs::path MakeZip(const fs::path& archive, const std::vector<TestEntry>& entries,
                 ZipNameFlag flag = ZipNameFlag::kNone, ZipForm form = ZipForm::kPlain);

// One member of a tar made by MakeTypedTar: `type` is the tar type flag
// ('0' file, '1' hard link, '2' symbolic link, '3' character device, '4'
// block device, '5' folder, '6' FIFO); ASCII names.
struct TarMember {
  char type;
  std::string name;
  std::string link = "";  // a link's target
  std::string data = "";  // a file's content
  int major = 0;          // a device's numbers
  int minor = 0;
};

// A tar of `members` in their order: GNU format, or pax interchange (where
// a hard link's size counts and its data follows it).
enum class TarFormat { kGnu, kPax };
fs::path MakeTypedTar(const fs::path& archive, const std::vector<TarMember>& members,
                      TarFormat format = TarFormat::kGnu);

// A stored zip whose members carry Unix modes (file type included), with
// the data as a link's target for a link: (name, mode, data).
struct ZipMember {
  std::string name;
  unsigned mode;
  std::string data = "";
};
fs::path MakeModedZip(const fs::path& archive, const std::vector<ZipMember>& members);

// Compressible but not trivial data (letters a to p), so that decoding it
// takes many blocks.
std::string Pseudorandom(std::size_t size);

// A copy of `archive` with bytes in its middle overwritten.
fs::path MakeCorruptCopy(const fs::path& archive, const fs::path& copy);

}  // namespace zorvek::test
