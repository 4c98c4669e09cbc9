/*
 * Sorts a failed engine task by its error code and message: code 9, or either system phrase
 * anywhere in the message, means a full disk; code 17 alone means a failed write.
 */
#include "engine/disk_full_failure.h"

namespace zorvek {

namespace {

constexpr long long kNotEnoughDiskSpace = 9;
constexpr long long kFileIoError = 17;
// The system's words for ENOSPC and EDQUOT.
constexpr const char* kNoRoomWords[] = {"No space left", "Disk quota exceeded"};

}  // namespace

bool FailedForFullDisk(const TaskStatus& failed) {
  if (failed.errorCode == kNotEnoughDiskSpace) return true;
  for (const char* words : kNoRoomWords) {
    if (failed.errorMessage.find(words) != Text::npos) return true;
  }
  return false;
}

bool FailedToWrite(const TaskStatus& failed) { return failed.errorCode == kFileIoError; }

}  // namespace zorvek
