#include "platform/zip_extract.h"

#include <fcntl.h>
#include <minizip/unzip.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <vector>

#include "platform/native_text.h"

namespace zorvek::platform {

namespace fs = std::filesystem;

namespace {

constexpr unsigned long kUtf8NameFlag = 1u << 11;
constexpr unsigned long kMadeByUnix = 3;

struct ArchiveCloser {
  void operator()(void* archive) const { unzClose(archive); }
};
using Archive = std::unique_ptr<void, ArchiveCloser>;

// The member name as a relative native path, or empty when it would leave
// the target folder.
fs::path SafeRelativePath(const std::string& nativeName) {
  fs::path path(nativeName);
  if (nativeName.empty() || path.is_absolute() || path.has_root_name()) return {};
  for (const fs::path& part : path) {
    if (part == "..") return {};
  }
  return path.lexically_normal();
}

std::string NativeMemberName(const char* raw, const unz_file_info64& info) {
  // Without the UTF-8 flag a member name is in the ANSI code page (GBK).
  if (info.flag & kUtf8NameFlag) return raw;
  return NativeFromGbk(raw);
}

mode_t MemberMode(const unz_file_info64& info) {
  if ((info.version >> 8) == kMadeByUnix && (info.external_fa >> 16) & 0111) return 0755;
  return 0644;
}

bool WriteAll(int fd, const char* data, std::size_t size) {
  while (size > 0) {
    ssize_t n = ::write(fd, data, size);
    if (n <= 0) return false;
    data += n;
    size -= static_cast<std::size_t>(n);
  }
  return true;
}

// Writes the current member beside its destination, then renames it over
// the destination: a file in use (a running engine) or a link standing at
// that name is replaced, never written through.
bool ExtractCurrentMember(unzFile archive, const fs::path& destination, mode_t mode) {
  std::error_code error;
  fs::create_directories(destination.parent_path(), error);
  std::string temporary = destination.string() + ".part";
  ::unlink(temporary.c_str());
  int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
  if (fd < 0) return false;
  bool ok = unzOpenCurrentFile(archive) == UNZ_OK;
  std::vector<char> buffer(1 << 16);
  while (ok) {
    int n = unzReadCurrentFile(archive, buffer.data(), static_cast<unsigned>(buffer.size()));
    if (n == 0) break;
    ok = n > 0 && WriteAll(fd, buffer.data(), static_cast<std::size_t>(n));
  }
  // Closing checks the CRC once the whole member has been read.
  if (unzCloseCurrentFile(archive) != UNZ_OK) ok = false;
  if (::fchmod(fd, mode) != 0) ok = false;
  if (::close(fd) != 0) ok = false;
  if (ok) ok = ::rename(temporary.c_str(), destination.c_str()) == 0;
  if (!ok) ::unlink(temporary.c_str());
  return ok;
}

bool ExtractMember(unzFile archive, const fs::path& target) {
  unz_file_info64 info{};
  char name[4096];
  if (unzGetCurrentFileInfo64(archive, &info, name, sizeof name, nullptr, 0, nullptr, 0) != UNZ_OK)
    return false;
  std::string nativeName = NativeMemberName(name, info);
  fs::path relative = SafeRelativePath(nativeName);
  if (relative.empty()) return false;
  std::error_code error;
  if (nativeName.back() == '/') {
    fs::create_directories(target / relative, error);
    return !error;
  }
  return ExtractCurrentMember(archive, target / relative, MemberMode(info));
}

}  // namespace

int ExtractZipArchive(const std::string& archivePath, const std::string& targetFolder) {
  std::string nativeArchive = NativeFromGbk(archivePath);
  std::error_code error;
  if (!fs::is_regular_file(nativeArchive, error)) return -1;
  Archive archive(unzOpen64(nativeArchive.c_str()));
  if (!archive) return 0;

  fs::path target(NativeFromGbk(targetFolder));
  if (target.empty()) return 0;
  fs::create_directories(target, error);
  if (!fs::is_directory(target, error)) return 0;

  int step = unzGoToFirstFile(archive.get());
  while (step == UNZ_OK) {
    if (!ExtractMember(archive.get(), target)) return 0;
    step = unzGoToNextFile(archive.get());
  }
  return step == UNZ_END_OF_LIST_OF_FILE ? 1 : 0;
}

}  // namespace zorvek::platform
