#include "engine/disk_full_failure.h"

namespace zorvek {

namespace {

constexpr long long kNotEnoughDiskSpace = 9;
constexpr char kNoSpaceWords[] = "No space left";

}  // namespace

bool FailedForFullDisk(const TaskStatus& failed) {
  return failed.errorCode == kNotEnoughDiskSpace || failed.errorMessage.find(kNoSpaceWords) != Text::npos;
}

}  // namespace zorvek
