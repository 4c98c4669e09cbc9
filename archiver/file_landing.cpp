#include "archiver/file_landing.h"

#include <utility>

#include "platform/native_text.h"

namespace zorvek::archiver {

namespace fs = std::filesystem;

namespace {

std::string Gbk(std::string_view utf8) { return platform::GbkFromNative(utf8); }

}  // namespace

void FileLanding::Open(const fs::path& folder) {
  folder_ = folder;
  replacements_.emplace(folder_);
}

void FileLanding::FileError(const std::string& entry, const std::error_code& error) {
  AddError(Gbk(entry) + " : " + Gbk(error.message()));
}

// Takes the place of `placement` for `staged` (a file or a link) unless
// `overExisting`, asked first, answers for a place over what stands there:
// a name that something took meanwhile is met again as the mode says. The
// path taken; nothing when it failed (told) or was skipped.
template <typename Staged, typename OverExisting>
std::optional<fs::path> FileLanding::TakePlace(Staged& staged, const std::string& entry, Placement placement,
                                               OverExisting overExisting) {
  for (int attempt = 0; attempt < 100; ++attempt) {
    if (std::optional<std::optional<fs::path>> taken = overExisting(placement)) return *taken;
    if (placement.moveExistingAside && !MoveExistingAside(placement.path)) return std::nullopt;
    std::error_code error = staged.PlaceNew(placement.path.filename().string());
    if (!error) return placement.path;
    if (error != std::errc::file_exists) {
      FileError(entry, error);
      return std::nullopt;
    }
    std::optional<Placement> again = PlacementOverExisting(placement.path, mode_);
    if (!again) return std::nullopt;
    placement = *again;
  }
  FileError(entry, std::make_error_code(std::errc::file_exists));
  return std::nullopt;
}

std::optional<fs::path> FileLanding::Place(std::unique_ptr<StagedFile> file, const std::string& entry,
                                           Placement placement, std::int64_t size) {
  return TakePlace(*file, entry, placement, [&](const Placement& place) -> std::optional<std::optional<fs::path>> {
    if (place.replace) return AddReplacement(std::move(file), place.path, entry, size, false);
    // Data whose check has not passed pushes no old file from its name, and
    // no file goes before one that waits for the same place.
    if (place.moveExistingAside && (AwaitingStreamCheck() || replacements_->Holds(place.path))) {
      return AddReplacement(std::move(file), place.path, entry, size, true);
    }
    return std::nullopt;
  });
}

std::optional<fs::path> FileLanding::PlaceLink(std::unique_ptr<StagedLink> link, const std::string& entry,
                                               Placement placement) {
  return TakePlace(*link, entry, placement, [&](const Placement& place) -> std::optional<std::optional<fs::path>> {
    // What stands there goes only for data whose check has passed.
    if ((place.replace || place.moveExistingAside) && !StreamCheckPassed()) return std::optional<fs::path>();
    if (!place.replace) return std::nullopt;
    std::error_code error = link->Replace(place.path.filename().string());
    if (error) FileError(entry, error);
    return error ? std::nullopt : std::optional<fs::path>(place.path);
  });
}

void FileLanding::PlaceAside(NewFile file) {
  file.order = messageOrder_;
  if (!newFiles_) newFiles_ = std::make_unique<NewFileWriter>();
  filesToBe_.insert(file.path.native());
  SettleWriterOutcomes(newFiles_->Add(std::move(file)));
}

bool FileLanding::MoveExistingAside(const fs::path& destination) {
  std::error_code error;
  fs::path aside = FreeName(destination);
  fs::rename(destination, aside, error);
  if (error) AddError("Can not rename existing file " + Gbk(destination.string()));
  if (!error) links_.Moved(destination.lexically_relative(folder_), aside.lexically_relative(folder_));
  return !error;
}

bool FileLanding::NamesAFileToBe(const fs::path& path) const {
  if (filesToBe_.empty()) return false;
  for (fs::path step = path; step != folder_ && step.has_relative_path(); step = step.parent_path()) {
    if (filesToBe_.count(step.native()) > 0) return true;
  }
  return false;
}

void FileLanding::DrainNewFiles() {
  if (newFiles_ && !settlingOutcomes_) SettleWriterOutcomes(newFiles_->TakeAll());
}

// A message made meanwhile takes no further outcome from the writer (see
// AddErrorOf): those come after these.
void FileLanding::SettleWriterOutcomes(std::vector<PlacedFile> outcomes) {
  settlingOutcomes_ = true;
  for (PlacedFile& outcome : outcomes) SettleNewFile(outcome);
  settlingOutcomes_ = false;
}

// One outcome. Files are written beside only in the overwrite mode: one
// whose name was taken meanwhile replaces what took it.
void FileLanding::SettleNewFile(PlacedFile& placed) {
  std::size_t entryAtHand = std::exchange(messageOrder_, placed.file.order);
  filesToBe_.erase(filesToBe_.find(placed.file.path.native()));
  if (placed.keptAs) {
    replacements_->AddKept(placed.file.path, std::move(*placed.keptAs), placed.file.entry,
                           static_cast<std::uint64_t>(placed.file.size.value_or(0)), messageOrder_);
    PlaceReplacementsWhenFull();
  } else if (placed.error) {
    FileError(placed.file.entry, placed.error);
  }
  messageOrder_ = entryAtHand;
}

// A file that replaces another waits for its batch, and while the check
// of a compressed stream has not passed, for that check too.
std::optional<fs::path> FileLanding::AddReplacement(std::unique_ptr<StagedFile> file, const fs::path& path,
                                                    const std::string& entry, std::int64_t size, bool moveOldAside) {
  std::optional<ReplacementBatch::Failure> failure =
      replacements_->Add(std::move(file), path, entry, static_cast<std::uint64_t>(size), messageOrder_, moveOldAside);
  if (failure) {
    FileError(failure->entry, failure->error);
    return std::nullopt;
  }
  PlaceReplacementsWhenFull();
  return path;
}

void FileLanding::PlaceReplacementsWhenFull() {
  if (replacements_->Full() && !AwaitingStreamCheck()) PlaceReplacements();
}

// When the check fails, the replacements are dropped and the extraction
// stops.
void FileLanding::PlaceReplacements() {
  if (!replacements_ || replacements_->empty() || !StreamCheckPassed()) return;
  ReplacementBatch::Outcome outcome = replacements_->Place();
  for (const ReplacementBatch::Outcome::Move& move : outcome.movedAside) links_.Moved(move.from, move.to);
  for (const ReplacementBatch::Failure& failure : outcome.failures) {
    AddErrorOf(failure.order, failure.notMovedAside
                                  ? "Can not rename existing file " + Gbk(failure.notMovedAside->string())
                                  : Gbk(failure.entry) + " : " + Gbk(failure.error.message()));
  }
  ReleaseMessages();
}

// A failed check ends the extraction.
bool FileLanding::StreamCheckPassed() {
  if (!streamCheck_ || streamCheck_->Wait() == StreamCheck::State::kPassed) return true;
  StreamCheckFailed();
  return false;
}

bool FileLanding::StreamCheckFailedSoFar() {
  if (!streamCheck_ || streamCheck_->state() != StreamCheck::State::kFailed) return false;
  StreamCheckFailed();
  return true;
}

// The archive's data is damaged: nothing waiting replaces an old file,
// and the run ends as failed.
void FileLanding::StreamCheckFailed() {
  if (replacements_) replacements_->Drop();
  stopped_ = true;
  if (!streamCheckReported_) AddError(archive_ + " : Data Error : " + Gbk(streamCheck_->error()));
  streamCheckReported_ = true;
  ReleaseMessages();
}

void FileLanding::Finish(bool aborted) {
  DrainNewFiles();
  if (aborted && AwaitingStreamCheck()) {
    if (replacements_) replacements_->Drop();
  } else {
    PlaceReplacements();
  }
  if (!aborted) StreamCheckPassed();
  ReleaseMessages();
}

// Every message comes after those of the entries before it: of the files
// still on the writer's threads, and of the files waiting to replace
// others, whose failures are known only once their batch is placed (the
// messages that come meanwhile wait for it).
void FileLanding::AddErrorOf(std::size_t order, const std::string& text) {
  DrainNewFiles();
  messages_.Add(order, text, replacements_ && !replacements_->empty());
}

// Writes the messages held, in the order of their entries, once no file
// waits to replace another.
void FileLanding::ReleaseMessages() {
  if (!replacements_ || replacements_->empty()) messages_.Release();
}

}  // namespace zorvek::archiver
