/*
 * Runs an extraction through the archiver module held in ProgramState, looking up each export by
 * name on every call instead of keeping the addresses. SevenZipExtract stores the caller's
 * progress routine for OnExtractProgress and checks that all three exports exist. It then
 * registers the callback, runs the command and ends the registration, in that order, before
 * reading the outcome from the output text.
 */
#include "installer/sevenzip_extract.h"

#include <string>
#include <vector>

#include "archiver/archiver_api.h"
#include "installer/image_module.h"
#include "installer/sevenzip_result.h"
#include "state/program_state.h"

namespace zorvek {

namespace {

template <class Function>
Function Lookup(const char* name) {
  return reinterpret_cast<Function>(
      FindExportInImage(static_cast<const ImageModule*>(State().archiverModule), name));
}

bool LibraryIsComplete() {
  return Lookup<archiver::SevenZipFunction>(archiver::kSevenZipName) != nullptr &&
         Lookup<archiver::SetOwnerWindowFunction>(archiver::kSetOwnerWindowName) != nullptr &&
         Lookup<archiver::KillOwnerWindowFunction>(archiver::kKillOwnerWindowName) != nullptr;
}

}  // namespace

void CallSevenZipSetOwnerWindowEx(std::uint32_t owner, void* routine) {
  if (auto function = Lookup<archiver::SetOwnerWindowFunction>(archiver::kSetOwnerWindowName)) {
    function(owner, reinterpret_cast<archiver::ArchiverProc>(routine));
  }
}

int CallSevenZip(std::uint32_t owner, const Text& command, char* output, std::uint32_t outputSize) {
  auto function = Lookup<archiver::SevenZipFunction>(archiver::kSevenZipName);
  // Returns -1 when the function is absent. SevenZipExtract ignores this value and reads the
  // output text instead.
  return function != nullptr ? function(owner, command.c_str(), output, outputSize) : -1;
}

void CallSevenZipKillOwnerWindowEx(std::uint32_t owner) {
  if (auto function = Lookup<archiver::KillOwnerWindowFunction>(archiver::kKillOwnerWindowName)) {
    function(owner);
  }
}

int SevenZipExtract(const SevenZipExtractRequest& request) {
  SevenZipSwitches switches = request.switches;
  // Without a routine of its own the caller always sees the archiver's dialog.
  if (request.progressRoutine == nullptr) switches.showProgress = true;
  // The routine is stored even when the library check below fails, so it stays in ProgramState
  // until the next extraction replaces it.
  State().extractProgressRoutine = reinterpret_cast<void*>(request.progressRoutine);
  if (!LibraryIsComplete()) return kExtractFailed;

  Text command = BuildSevenZipCommand(request.archive, request.outputFolder, switches);
  archiver::ArchiverProc callback = &OnExtractProgress;
  CallSevenZipSetOwnerWindowEx(request.owner, reinterpret_cast<void*>(callback));
  std::vector<char> buffer(kSevenZipOutputSize, '\0');
  CallSevenZip(request.owner, command, buffer.data(), kSevenZipOutputSize);
  CallSevenZipKillOwnerWindowEx(request.owner);

  std::string output(buffer.data(), buffer.size());
  // Cuts at the first NUL, so only the text the archiver wrote is searched; a full buffer with no
  // NUL is kept whole.
  output.resize(output.find('\0') == std::string::npos ? output.size() : output.find('\0'));
  return ReadSevenZipResult(output);
}

}  // namespace zorvek
