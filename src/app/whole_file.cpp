/*
 * Tests for and writes whole files on GBK paths, turning each path into native form before the
 * system call.
 */
#include "app/whole_file.h"

#include <sys/stat.h>

#include <fstream>

#include "platform/native_text.h"

namespace zorvek {

bool FileExists(std::string_view path) {
  struct stat info {};
  return stat(platform::NativeFromGbk(path).c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

bool WriteWholeFile(std::string_view path, std::span<const std::uint8_t> bytes) {
  std::ofstream file(platform::NativeFromGbk(path), std::ios::binary | std::ios::trunc);
  if (!file) return false;
  file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  // Closing flushes the buffer, so a write error may show only in the fail state checked after
  // close.
  file.close();
  return !file.fail();
}

}  // namespace zorvek
