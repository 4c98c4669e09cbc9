#include "archiver/progress_reporter.h"

#include <cstring>
#include <limits>
#include <string>

#include "archiver/progress_dialog.h"
#include "platform/native_text.h"

namespace zorvek::archiver {

namespace {

template <std::size_t N>
void CopyName(const std::string& utf8, char (&field)[N]) {
  std::string gbk = platform::GbkFromNative(utf8);
  std::size_t length = std::min(gbk.size(), N - 1);
  std::memcpy(field, gbk.data(), length);
  field[length] = '\0';
}

}  // namespace

void FillProgressSizes(const ExtractProgress& progress, ExtractProgressInfo& info) {
  // The record holds signed 32-bit sizes: larger entries are scaled down
  // together, so that written / size still gives the right share.
  std::uint64_t size = progress.entrySize;
  std::uint64_t written = progress.entryWritten;
  while (size > static_cast<std::uint64_t>(std::numeric_limits<std::int32_t>::max())) {
    size >>= 1;
    written >>= 1;
  }
  info.fileSize = static_cast<std::int32_t>(size);
  info.writtenSize = static_cast<std::int32_t>(written);
}

void FillProgressInfo(const ExtractProgress& progress, ExtractProgressInfo& info) {
  FillProgressSizes(progress, info);
  CopyName(progress.sourceName, info.sourceName);
  CopyName(progress.destinationName, info.destinationName);
}

ProgressReporter::ProgressReporter(std::uint32_t owner, ArchiverProc proc, ExtractProgressDialog* dialog)
    : owner_(owner), proc_(proc), dialog_(dialog) {}

bool ProgressReporter::OnEntryBegin(const ExtractProgress& progress) {
  if (proc_ != nullptr) FillProgressInfo(progress, info_);
  return Report(kExtractBegin, progress);
}

// The names stay those of the entry's begin: only the sizes move, and a
// multi-gigabyte entry reports many thousands of blocks.
bool ProgressReporter::OnBlockWritten(const ExtractProgress& progress) {
  if (proc_ != nullptr) FillProgressSizes(progress, info_);
  return Report(kExtractInProcess, progress);
}

void ProgressReporter::Finish() {
  if (proc_ != nullptr) proc_(owner_, kExtractMessage, kExtractEnd, &info_);
}

bool ProgressReporter::Report(std::uint32_t state, const ExtractProgress& progress) {
  bool go_on = true;
  if (proc_ != nullptr) go_on = proc_(owner_, kExtractMessage, state, &info_) != 0;
  if (dialog_ != nullptr) {
    dialog_->Update(progress);
    if (dialog_->Canceled()) go_on = false;
  }
  return go_on;
}

}  // namespace zorvek::archiver
