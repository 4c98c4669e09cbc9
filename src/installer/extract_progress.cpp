/*
 * Adapts the archiver's progress reports to the caller's routine stored in ProgramState, turning
 * each record's written and total byte counts into a percent.
 */
#include "installer/extract_progress.h"

#include <cmath>

#include "archiver/archiver_api.h"
#include "state/program_state.h"

namespace zorvek {

namespace {

// written / size as a whole percent; an empty entry counts as done.
int PercentOf(const archiver::ExtractProgressInfo& info) {
  // A size of zero or less would divide by zero, so such an entry reports 100.
  if (info.fileSize <= 0) return 100;
  double percent = static_cast<double>(info.writtenSize) / info.fileSize * 100.0;
  // For 1500 of 4000 bytes, 37.5 truncates to 37.
  return static_cast<int>(std::trunc(percent));
}

}  // namespace

int OnExtractProgress(std::uint32_t, std::uint32_t, std::uint32_t state, void* record) {
  auto routine = reinterpret_cast<ExtractProgressRoutine>(State().extractProgressRoutine);
  if (routine == nullptr) return 1;
  // The end state and a report without a record carry no counts to read, so they pass percent 0.
  if (state == archiver::kExtractEnd || record == nullptr) {
    routine(static_cast<int>(state), 0);
    return 1;
  }
  routine(static_cast<int>(state), PercentOf(*static_cast<const archiver::ExtractProgressInfo*>(record)));
  return 1;
}

}  // namespace zorvek
