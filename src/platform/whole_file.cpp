#include "platform/whole_file.h"

#include <sys/stat.h>

#include <cstdio>
#include <fstream>
#include <iterator>

#include "platform/native_text.h"

namespace zorvek::platform {

bool FileExists(std::string_view path) {
  struct stat info {};
  return stat(NativeFromGbk(path).c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

std::optional<std::string> ReadWholeFile(std::string_view path) {
  std::ifstream file(NativeFromGbk(path), std::ios::binary);
  if (!file) return std::nullopt;
  std::string content((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  if (file.bad()) return std::nullopt;
  return content;
}

bool WriteWholeFile(std::string_view path, std::span<const std::uint8_t> bytes) {
  std::string target = NativeFromGbk(path);
  std::string temporary = target + ".tmp";
  {
    std::ofstream file(temporary, std::ios::binary | std::ios::trunc);
    if (!file) return false;
    file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (!file.flush()) {
      std::remove(temporary.c_str());
      return false;
    }
  }
  if (std::rename(temporary.c_str(), target.c_str()) == 0) return true;
  std::remove(temporary.c_str());
  return false;
}

}  // namespace zorvek::platform
