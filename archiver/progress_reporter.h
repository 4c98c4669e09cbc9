// Passes extraction progress on: to the owner's registered callback, as the
// command interface's progress record, and to the progress dialog when one
// is shown. Either of them can stop the work.
#pragma once

#include <cstdint>

#include "archiver/archive_extractor.h"
#include "archiver/archiver_api.h"

namespace zorvek::archiver {

class ExtractProgressDialog;

// Fills the record's sizes and names (GBK, cut to fit) from `progress`.
void FillProgressInfo(const ExtractProgress& progress, ExtractProgressInfo& info);

// Fills the record's two sizes alone.
void FillProgressSizes(const ExtractProgress& progress, ExtractProgressInfo& info);

class ProgressReporter : public ExtractionObserver {
 public:
  // `proc` and `dialog` may each be null.
  ProgressReporter(std::uint32_t owner, ArchiverProc proc, ExtractProgressDialog* dialog);

  bool OnEntryBegin(const ExtractProgress& progress) override;
  bool OnBlockWritten(const ExtractProgress& progress) override;

  // Tells the callback that the command is over.
  void Finish();

 private:
  bool Report(std::uint32_t state, const ExtractProgress& progress);

  std::uint32_t owner_;
  ArchiverProc proc_;
  ExtractProgressDialog* dialog_;
  ExtractProgressInfo info_{};
};

}  // namespace zorvek::archiver
