// Build-time tool: writes a ZIP archive whose members, their order and their
// compression are given on the command line, so the archive is the same
// byte for byte on every build (fixed time stamps, no extra fields).
//
//   pack_zip OUT.zip NAME=stored|deflated:SOURCE ...
//
// A source with any execute bit set is stored with Unix mode 0755, others
// with 0644, so extraction can restore the engine's execute permission.
#include <minizip/zip.h>
#include <sys/stat.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

struct Member {
  std::string name;
  bool deflated = false;
  std::string source;
};

bool ParseMember(const std::string& arg, Member& member) {
  std::size_t equals = arg.find('=');
  std::size_t colon = arg.find(':', equals == std::string::npos ? 0 : equals);
  if (equals == std::string::npos || colon == std::string::npos) return false;
  member.name = arg.substr(0, equals);
  std::string method = arg.substr(equals + 1, colon - equals - 1);
  member.source = arg.substr(colon + 1);
  if (method != "stored" && method != "deflated") return false;
  member.deflated = method == "deflated";
  return !member.name.empty();
}

bool ReadFile(const std::string& path, std::vector<char>& data) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  data.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return true;
}

bool AddMember(zipFile zip, const Member& member) {
  std::vector<char> data;
  struct stat info {};
  if (!ReadFile(member.source, data) || stat(member.source.c_str(), &info) != 0) {
    std::fprintf(stderr, "pack_zip: cannot read %s\n", member.source.c_str());
    return false;
  }
  zip_fileinfo fileInfo{};
  fileInfo.tmz_date = {0, 0, 0, 1, 0, 2000};  // 2000-01-01 00:00:00
  unsigned long mode = (info.st_mode & 0111) ? 0100755 : 0100644;
  fileInfo.external_fa = mode << 16;
  const unsigned long kMadeByUnix = 3ul << 8 | 20;
  int method = member.deflated ? Z_DEFLATED : 0;
  int level = member.deflated ? Z_BEST_COMPRESSION : 0;
  if (zipOpenNewFileInZip4_64(zip, member.name.c_str(), &fileInfo, nullptr, 0, nullptr, 0, nullptr, method,
                              level, 0, -MAX_WBITS, DEF_MEM_LEVEL, Z_DEFAULT_STRATEGY, nullptr, 0,
                              kMadeByUnix, 0, 0) != ZIP_OK)
    return false;
  bool written = data.empty() ||
                 zipWriteInFileInZip(zip, data.data(), static_cast<unsigned>(data.size())) == ZIP_OK;
  return zipCloseFileInZip(zip) == ZIP_OK && written;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: pack_zip OUT.zip NAME=stored|deflated:SOURCE ...\n");
    return 2;
  }
  std::vector<Member> members;
  for (int i = 2; i < argc; ++i) {
    Member member;
    if (!ParseMember(argv[i], member)) {
      std::fprintf(stderr, "pack_zip: bad member %s\n", argv[i]);
      return 2;
    }
    members.push_back(member);
  }
  std::string temporary = std::string(argv[1]) + ".tmp";
  zipFile zip = zipOpen64(temporary.c_str(), APPEND_STATUS_CREATE);
  if (!zip) return 1;
  bool ok = true;
  for (const Member& member : members) ok = ok && AddMember(zip, member);
  if (zipClose(zip, nullptr) != ZIP_OK || !ok) return 1;
  return std::rename(temporary.c_str(), argv[1]) == 0 ? 0 : 1;
}
