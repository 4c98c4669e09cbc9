/*
 * Names the special file kinds an extraction refuses to make, from the type bits of a mode.
 */
#include "archiver/special_file.h"

#include <sys/stat.h>

namespace zorvek::archiver {

const char* SpecialFileKind(mode_t mode) {
  switch (mode & S_IFMT) {
    case S_IFCHR:
      return "character device";
    case S_IFBLK:
      return "block device";
    case S_IFIFO:
      return "FIFO";
    case S_IFSOCK:
      return "socket";
    default:
      return nullptr;
  }
}

}  // namespace zorvek::archiver
