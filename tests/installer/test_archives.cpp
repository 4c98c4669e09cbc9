/*
 * Builds the archives the installer tests extract, either by running 7zz over a folder or by
 * running Python scripts with python3 -c. Entry names and link targets are passed as hex, and
 * entry data goes through numbered files written beside the archive, which are left in place. Some
 * scripts then edit the written bytes to set flags or names that the Python libraries will not
 * write themselves. Any tool exiting with a nonzero status throws std::runtime_error.
 */
#include "installer/test_archives.h"

#include <cstdio>
#include <stdexcept>

#include "support/run_tool.h"

namespace zorvek::test {

namespace {

// Writes a GNU tar with one ordinary entry and several entries that reach outside the extraction
// folder. These are a "../" name, an absolute name given by the caller, symlinks to "../outside"
// and "/etc", and a hard link to "../outside_hard". It also holds a symlink that stays inside, a
// file under "pre/", and a hard link to "pre/secret", which the archive does not contain.
const char kHostileTarScript[] = R"PY(
import io, sys, tarfile
out, absolute = sys.argv[1], sys.argv[2]
with tarfile.open(out, "w", format=tarfile.GNU_FORMAT) as t:
    def add(name, data=b"", kind=tarfile.REGTYPE, link=""):
        info = tarfile.TarInfo(name)
        info.type, info.linkname, info.size = kind, link, len(data)
        t.addfile(info, io.BytesIO(data) if data else None)
    add("good.txt", b"good")
    add("../evil.txt", b"evil")
    add(absolute, b"absolute")
    add("out", kind=tarfile.SYMTYPE, link="../outside")
    add("abs_link", kind=tarfile.SYMTYPE, link="/etc")
    add("hard", kind=tarfile.LNKTYPE, link="../outside_hard")
    add("sub/in_link", kind=tarfile.SYMTYPE, link="../good.txt")
    add("pre/through.txt", b"through")
    add("pre_hard", kind=tarfile.LNKTYPE, link="pre/secret")
)PY";

// One zip entry whose name climbs out with "../", next to an ordinary one.
const char kHostileZipScript[] = R"PY(
import sys, zipfile
with zipfile.ZipFile(sys.argv[1], "w") as z:
    z.writestr("../zip_evil.txt", b"evil")
    z.writestr("ok.txt", b"ok")
)PY";

// zipfile always flags non-ASCII names as UTF-8, so the entry is written
// under an ASCII stand-in of the same length and renamed in the bytes.
const char kGbkZipScript[] = R"PY(
import sys, zipfile
out = sys.argv[1]
with zipfile.ZipFile(out, "w") as z:
    z.writestr("abcd.txt", "\u4e2d\u6587\u5185\u5bb9".encode("gbk"))
data = open(out, "rb").read().replace(b"abcd.txt", "\u4e2d\u6587.txt".encode("gbk"))
open(out, "wb").write(data)
)PY";

// Entries arrive as triples: the name in hex, a file holding the data, the
// link target in hex. Zip names are written under ASCII stand-ins of their
// length and put in byte for byte, as zipfile would flag them UTF-8.
const char kTarScript[] = R"PY(
import io, sys, tarfile
out, args = sys.argv[1], sys.argv[2:]
fields = [open(f, "rb").read() if i % 3 == 1 else bytes.fromhex(f) for i, f in enumerate(args)]
with tarfile.open(out, "w", format=tarfile.GNU_FORMAT, encoding="latin-1") as t:
    for i in range(0, len(fields), 3):
        name, data, link = fields[i:i + 3]
        info = tarfile.TarInfo(name.decode("latin-1"))
        info.size = len(data)
        if link:
            info.type, info.linkname = tarfile.SYMTYPE, link.decode("latin-1")
        t.addfile(info, io.BytesIO(data))
)PY";

// The arguments are the output path, "utf8" or anything else, "zip64" or anything else, then
// triples from EntryArguments; the link field is read but never used. A non-ASCII name is first
// written as a letter picked by entry index followed by 'Q's, so the third entry with a 4-byte
// name becomes "CQQQ". Each such name is unique and of the same length, so the byte replacement
// keeps every offset valid. Bit 11 is set in the high byte of each general-purpose flag field, at
// local header offset 7 and central entry offset 9. Each central entry is 46 bytes plus its name,
// extra and comment lengths. The zip64 form sets end-record bytes 8 to 19, which are the entry
// counts, directory size and directory offset, to 0xff.
const char kZipScript[] = R"PY(
import sys, zipfile
out, utf8_flag, zip64, args = sys.argv[1], sys.argv[2] == "utf8", sys.argv[3] == "zip64", sys.argv[4:]
if zip64:
    # zipfile moves whatever passes these limits into zip64 fields.
    zipfile.ZIP64_LIMIT = zipfile.ZIP_FILECOUNT_LIMIT = 0
fields = [open(f, "rb").read() if i % 3 == 1 else bytes.fromhex(f) for i, f in enumerate(args)]
names = []
with zipfile.ZipFile(out, "w", zipfile.ZIP_DEFLATED) as z:
    for i in range(0, len(fields), 3):
        name, data = fields[i], fields[i + 1]
        stand_in = name.decode("latin-1")
        if not name.isascii():
            stand_in = chr(65 + i // 3) + "Q" * (len(name) - 1)
            names.append((stand_in.encode(), name))
        z.writestr(stand_in, data)
blob = bytearray(open(out, "rb").read())
for stand_in, name in names:
    blob = blob.replace(stand_in, name)
if utf8_flag:
    # zipfile clears the flags it is given: bit 11 goes into the local and
    # the central headers afterwards.
    with zipfile.ZipFile(out) as z:
        infos, central = z.infolist(), z.start_dir
    for info in infos:
        blob[info.header_offset + 7] |= 0x08
        blob[central + 9] |= 0x08
        central += 46 + int.from_bytes(blob[central + 28:central + 30], "little") + \
                   int.from_bytes(blob[central + 30:central + 32], "little") + \
                   int.from_bytes(blob[central + 32:central + 34], "little")
if zip64:
    # The plain end record then only says "see the zip64 one".
    end = blob.rfind(b"PK\x05\x06")
    blob[end + 8:end + 20] = b"\xff" * 12
open(out, "wb").write(blob)
)PY";

// Members arrive as groups of six: type, name, link, data file, major, minor.
const char kTypedTarScript[] = R"PY(
import io, sys, tarfile
out, pax, args = sys.argv[1], sys.argv[2] == "pax", sys.argv[3:]
with tarfile.open(out, "w", format=tarfile.PAX_FORMAT if pax else tarfile.GNU_FORMAT) as t:
    for i in range(0, len(args), 6):
        kind, name, link, data, major, minor = args[i:i + 6]
        data = open(data, "rb").read()
        info = tarfile.TarInfo(name)
        info.type, info.linkname, info.size = kind.encode(), link, len(data)
        info.devmajor, info.devminor = int(major), int(minor)
        # An extended header on every member marks the archive as pax
        # interchange, where a hard link may carry data.
        if pax:
            info.pax_headers = {"comment": "pax"}
        t.addfile(info, io.BytesIO(data) if data else None)
)PY";

// Members arrive as triples: name, mode in octal, data file.
const char kModedZipScript[] = R"PY(
import sys, zipfile
out, args = sys.argv[1], sys.argv[2:]
with zipfile.ZipFile(out, "w") as z:
    for i in range(0, len(args), 3):
        info = zipfile.ZipInfo(args[i])
        info.create_system, info.external_attr = 3, int(args[i + 1], 8) << 16
        z.writestr(info, open(args[i + 2], "rb").read())
)PY";

// Two lowercase digits per byte, high half first, so 0xC5 gives "c5". An empty text gives an empty
// hex string, which the scripts decode to no bytes, so an entry with an empty link becomes a plain
// file.
std::string Hex(const std::string& bytes) {
  static const char kDigits[] = "0123456789abcdef";
  std::string hex;
  for (unsigned char byte : bytes) {
    hex.push_back(kDigits[byte >> 4]);
    hex.push_back(kDigits[byte & 0x0F]);
  }
  return hex;
}

// The script's arguments; the data goes through files beside the archive
// (an argument holds at most 128 KiB).
std::vector<std::string> EntryArguments(const fs::path& archive, const std::vector<TestEntry>& entries) {
  // The first argument is the archive path. Each entry then adds its hex name, the path of its
  // data file, and its hex link, matching the scripts that read every field at index i % 3 == 1 as
  // a file.
  std::vector<std::string> args = {archive.string()};
  for (std::size_t i = 0; i < entries.size(); ++i) {
    fs::path data = archive.string() + ".data" + std::to_string(i);
    WriteFile(data, entries[i].data);
    args.push_back(Hex(entries[i].name));
    args.push_back(data.string());
    args.push_back(Hex(entries[i].symlink));
  }
  return args;
}

}  // namespace

// A linear congruential sequence from a fixed seed, so every call of the same size returns the
// same text. Each character takes bits 16 to 19 of the state and is one of the 16 letters 'a' to
// 'p'. Unsigned overflow wraps.
std::string Pseudorandom(std::size_t size) {
  std::string text;
  text.reserve(size);
  unsigned state = 12345;
  while (text.size() < size) {
    state = state * 1103515245u + 12345u;
    text.push_back(static_cast<char>('a' + (state >> 16) % 16));
  }
  return text;
}

namespace {

// With -c, Python puts "-c" in sys.argv[0], so the arguments given here start at sys.argv[1]. The
// script runs with "folder" as its working folder.
void RunPython(const char* script, const std::vector<std::string>& args, const fs::path& folder) {
  std::vector<std::string> argv = {"python3", "-c", script};
  argv.insert(argv.end(), args.begin(), args.end());
  if (RunTool(argv, folder) != 0) throw std::runtime_error("python3 failed");
}

}  // namespace

// 3 << 20 makes the big file 3 MiB. The empty folder is created explicitly because no file goes
// into it.
void MakePackageTree(const fs::path& folder) {
  WriteFile(folder / "readme.txt", "hello");
  WriteFile(folder / "data/big.bin", Pseudorandom(3 << 20));
  WriteFile(folder / "data/nested/deep.txt", "deep");
  WriteFile(folder / kChineseName, kChineseContent);
  fs::create_directories(folder / "empty");
}

// The caller's switches go between the archive path and "." so they apply to this add. Because the
// tool runs inside "tree", stored names are relative to it and do not start with the tree's own
// name.
fs::path Make7zz(const fs::path& tree, const fs::path& archive, const std::vector<std::string>& switches) {
  std::vector<std::string> argv = {"7zz", "a", archive.string()};
  argv.insert(argv.end(), switches.begin(), switches.end());
  argv.push_back(".");
  if (RunTool(argv, tree) != 0) throw std::runtime_error("7zz failed for " + archive.string());
  return archive;
}

fs::path MakeHostileTar(const fs::path& archive, const std::string& absoluteName) {
  RunPython(kHostileTarScript, {archive.string(), absoluteName}, archive.parent_path());
  return archive;
}

fs::path MakeHostileZip(const fs::path& archive) {
  RunPython(kHostileZipScript, {archive.string()}, archive.parent_path());
  return archive;
}

fs::path MakeGbkNamedZip(const fs::path& archive) {
  RunPython(kGbkZipScript, {archive.string()}, archive.parent_path());
  return archive;
}

fs::path MakeTar(const fs::path& archive, const std::vector<TestEntry>& entries) {
  RunPython(kTarScript, EntryArguments(archive, entries), archive.parent_path());
  return archive;
}

fs::path MakeZip(const fs::path& archive, const std::vector<TestEntry>& entries, ZipNameFlag flag, ZipForm form) {
  std::vector<std::string> args = EntryArguments(archive, entries);
  // The flag and the form are inserted right after the archive path, so the script finds them in
  // sys.argv[2] and sys.argv[3] ahead of the triples.
  args.insert(args.begin() + 1, {flag == ZipNameFlag::kUtf8 ? "utf8" : "none", form == ZipForm::kZip64 ? "zip64" : "plain"});
  RunPython(kZipScript, args, archive.parent_path());
  return archive;
}

fs::path MakeTypedTar(const fs::path& archive, const std::vector<TarMember>& members, TarFormat format) {
  std::vector<std::string> args = {archive.string(), format == TarFormat::kPax ? "pax" : "gnu"};
  for (std::size_t i = 0; i < members.size(); ++i) {
    const TarMember& m = members[i];
    fs::path data = archive.string() + ".data" + std::to_string(i);
    WriteFile(data, m.data);
    // The type goes as one character, and the device numbers as decimal text that the script
    // parses with int.
    args.insert(args.end(), {std::string(1, m.type), m.name, m.link, data.string(), std::to_string(m.major),
                             std::to_string(m.minor)});
  }
  RunPython(kTypedTarScript, args, archive.parent_path());
  return archive;
}

fs::path MakeModedZip(const fs::path& archive, const std::vector<ZipMember>& members) {
  std::vector<std::string> args = {archive.string()};
  for (std::size_t i = 0; i < members.size(); ++i) {
    char mode[16];
    // The mode is written in octal without a leading zero, so 0755 becomes "755". The script
    // parses it in base 8 and shifts it into the upper 16 bits of the external attributes, with
    // the creating system set to 3.
    std::snprintf(mode, sizeof mode, "%o", members[i].mode);
    fs::path data = archive.string() + ".data" + std::to_string(i);
    WriteFile(data, members[i].data);
    args.insert(args.end(), {members[i].name, mode, data.string()});
  }
  RunPython(kModedZipScript, args, archive.parent_path());
  return archive;
}

fs::path MakeCorruptCopy(const fs::path& archive, const fs::path& copy) {
  std::string bytes = ReadFile(archive);
  // XORs up to 4096 bytes with 0x5A, starting at a third of the length. For a 9000-byte archive
  // that is bytes 3000 to 7095, and for a short archive it stops at the end. The size stays the
  // same, and every covered byte changes because the mask is nonzero.
  for (std::size_t i = bytes.size() / 3; i < bytes.size() / 3 + 4096 && i < bytes.size(); ++i) bytes[i] ^= 0x5A;
  WriteFile(copy, bytes);
  return copy;
}

}  // namespace zorvek::test
