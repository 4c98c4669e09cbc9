// The library's three exported functions. Nothing else leaves the library:
// it is built with hidden symbols, and the program finds these by name.
#include <cstdint>
#include <exception>
#include <memory>

#include "archiver/archive_extractor.h"
#include "archiver/archiver_api.h"
#include "archiver/extract_command.h"
#include "archiver/output_text.h"
#include "archiver/owner_registry.h"
#include "archiver/progress_dialog.h"
#include "archiver/progress_reporter.h"

namespace zorvek::archiver {

namespace {

constexpr int kResultOk = 0;
constexpr int kResultError = 1;
constexpr int kResultAborted = 2;

int RunCommand(std::uint32_t owner, const char* commandLine, OutputText& output) {
  ParsedCommand parsed = ParseExtractCommand(commandLine != nullptr ? commandLine : "");
  if (!parsed.error.empty()) {
    output.AddError(parsed.error);
    return kResultError;
  }
  std::unique_ptr<ExtractProgressDialog> dialog;
  if (!parsed.command.hideProgress) dialog = ExtractProgressDialog::Open();
  ProgressReporter reporter(owner, OwnerCallback(owner), dialog.get());
  ExtractOutcome outcome = ExtractArchive(parsed.command, reporter, output);
  dialog.reset();
  reporter.Finish();
  switch (outcome) {
    case ExtractOutcome::kOk:
      return kResultOk;
    case ExtractOutcome::kAborted:
      return kResultAborted;
    case ExtractOutcome::kErrors:
      break;
  }
  return kResultError;
}

}  // namespace

}  // namespace zorvek::archiver

#define ZORVEK_ARCHIVER_EXPORT extern "C" __attribute__((visibility("default")))

// Runs one command line; its messages go to `output` as a zero-terminated
// text. Returns 0 on success, 1 on errors, 2 when aborted.
ZORVEK_ARCHIVER_EXPORT int SevenZip(std::uint32_t owner, const char* commandLine, char* output,
                                    std::uint32_t outputSize) {
  using namespace zorvek::archiver;
  OutputText text;
  int result = kResultError;
  try {
    result = RunCommand(owner, commandLine, text);
  } catch (const std::exception& error) {
    text.AddError(error.what());
  } catch (...) {
    text.AddError("Unexpected failure");
  }
  text.CopyTo(output, outputSize);
  return result;
}

// Registers `proc` for the commands that run for `owner`.
ZORVEK_ARCHIVER_EXPORT int SevenZipSetOwnerWindowEx(std::uint32_t owner, zorvek::archiver::ArchiverProc proc) {
  zorvek::archiver::RegisterOwner(owner, proc);
  return 1;
}

// Ends the registration of `owner`; 0 when there was none.
ZORVEK_ARCHIVER_EXPORT int SevenZipKillOwnerWindowEx(std::uint32_t owner) {
  return zorvek::archiver::UnregisterOwner(owner) ? 1 : 0;
}
