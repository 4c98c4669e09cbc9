#include "platform/file_start.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/native_text.h"

namespace zorvek::platform {

std::optional<std::string> ReadFileStart(std::string_view path, std::size_t count) {
  // Non-blocking too: a FIFO put in the file's place must not hang the reader.
  int fd = open(NativeFromGbk(path).c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return std::nullopt;
  struct stat info {};
  std::optional<std::string> bytes;
  if (fstat(fd, &info) == 0 && S_ISREG(info.st_mode)) {
    std::string buffer(count, '\0');
    std::size_t got = 0;
    ssize_t n = 0;
    while (got < count && (n = read(fd, buffer.data() + got, count - got)) > 0) got += static_cast<std::size_t>(n);
    if (n >= 0) bytes = buffer.substr(0, got);
  }
  close(fd);
  return bytes;
}

}  // namespace zorvek::platform
