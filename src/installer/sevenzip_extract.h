// One extraction through the loaded archiver library: register the owner
// with the progress callback, run the command with a 32768-byte output
// buffer, end the registration, and read the outcome from the output.
#pragma once

#include <cstdint>

#include "core/text.h"
#include "installer/extract_progress.h"
#include "installer/sevenzip_command.h"

namespace zorvek {

inline constexpr std::uint32_t kSevenZipOutputSize = 32768;

struct SevenZipExtractRequest {
  std::uint32_t owner = 0;  // top-level window handle of the platform layer
  Text archive;
  Text outputFolder;
  SevenZipSwitches switches;
  ExtractProgressRoutine progressRoutine = nullptr;  // none: the archiver shows its dialog
};

// 0 success, 1 error, 2 aborted. Without a loaded library, or when it lacks
// one of its three functions, nothing runs and the result is 1.
int SevenZipExtract(const SevenZipExtractRequest& request);

// The three calls into ProgramState::archiverModule, each looked up by its
// exact name; the first two do nothing without the function.
void CallSevenZipSetOwnerWindowEx(std::uint32_t owner, void* routine);
int CallSevenZip(std::uint32_t owner, const Text& command, char* output, std::uint32_t outputSize);
void CallSevenZipKillOwnerWindowEx(std::uint32_t owner);

}  // namespace zorvek
