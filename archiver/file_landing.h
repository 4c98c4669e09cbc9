// How an extraction's complete files take their names, and the order of
// what is told about them. A new file takes a free name at once (nothing to
// lose there, so no wait for the disk), a small one on the writer's
// threads; one that replaces a file waits for the next batch and, while the
// check of a compressed stream has not passed, for that check too, as does
// one that would push an old file aside before that check. When the
// check fails, the waiting files are dropped and the extraction stops.
// Failures known only later (a batch placed, a file on the writer's
// threads) are told where the entry's own messages would have been: every
// message comes after those of the entries before it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <system_error>
#include <unordered_set>
#include <utility>
#include <vector>

#include "archiver/extract_command.h"
#include "archiver/made_links.h"
#include "archiver/new_file_writer.h"
#include "archiver/ordered_messages.h"
#include "archiver/output_text.h"
#include "archiver/placement.h"
#include "archiver/replacement_batch.h"
#include "archiver/staged_file.h"
#include "archiver/staged_link.h"
#include "archiver/stream_check.h"

namespace zorvek::archiver {

class FileLanding {
 public:
  // Messages go to `output`, naming the archive as `archive` (GBK); files
  // are placed as `mode` says, and links moved aside are told to `links`.
  FileLanding(OutputText& output, std::string archive, OverwriteMode mode, MadeLinks& links)
      : messages_(output), archive_(std::move(archive)), mode_(mode), links_(links) {}

  // Files land below `folder` (canonical, reached without links).
  void Open(const std::filesystem::path& folder);
  // The archive is one compressed stream, whose check `check` gives.
  void CheckStream(std::shared_ptr<StreamCheck> check) { streamCheck_ = std::move(check); }

  // The entry whose messages are made from now on (from 0).
  void BeginEntry(std::size_t order) { messageOrder_ = order; }
  // A message of the entry at hand (or of the file whose outcome is at hand).
  void AddError(const std::string& text) { AddErrorOf(messageOrder_, text); }
  // The same for a file of the entry named `entry` (UTF-8) that failed.
  void FileError(const std::string& entry, const std::error_code& error);

  // Gives `file`, whole, of the entry `entry` its place as `placement`
  // says. What stands at the name decides, at the moment the name is
  // taken: a file that appeared meanwhile is met as the overwrite mode says.
  // The path that the file takes (once its batch lands, for one that waits
  // to replace another); nothing when it failed (told) or was skipped.
  std::optional<std::filesystem::path> Place(std::unique_ptr<StagedFile> file, const std::string& entry,
                                             Placement placement, std::int64_t size);
  // The same for a link, which replaces what stands there, or pushes it
  // aside, at once.
  std::optional<std::filesystem::path> PlaceLink(std::unique_ptr<StagedLink> link, const std::string& entry,
                                                 Placement placement);
  // Hands a small new file of the entry at hand, read whole, to the
  // writer's threads; it is named there.
  void PlaceAside(NewFile file);
  // Gives what stands at `destination` a free name beside it; false (and
  // told) when it cannot.
  bool MoveExistingAside(const std::filesystem::path& destination);

  // True when `path` or a folder on its way is the place of a file on the
  // writer's threads.
  bool NamesAFileToBe(const std::filesystem::path& path) const;
  // Waits for the files on the writer's threads and deals with what became
  // of them, in their order.
  void DrainNewFiles();

  // True when a file waits to replace what stands at `path`.
  bool HoldsReplacement(const std::filesystem::path& path) const { return replacements_->Holds(path); }
  // Places the waiting replacements once the data they came from has passed
  // its check: waits for the check of a compressed stream.
  void PlaceReplacements();
  bool AwaitingStreamCheck() const { return streamCheck_ && streamCheck_->state() != StreamCheck::State::kPassed; }
  // Waits for the check of a compressed stream (true without one).
  bool StreamCheckPassed();
  // True, without waiting, when the check has failed already.
  bool StreamCheckFailedSoFar();
  // The stream's check failed: nothing more is extracted.
  bool stopped() const { return stopped_; }

  // Once no entry follows: the files still waiting land (after an abort
  // too, unless their stream's check is yet to pass: an abort does not
  // wait), success needs the stream's check passed (but after an abort),
  // and every message held is written.
  void Finish(bool aborted);

 private:
  std::optional<std::filesystem::path> AddReplacement(std::unique_ptr<StagedFile> file,
                                                      const std::filesystem::path& path, const std::string& entry,
                                                      std::int64_t size, bool moveOldAside);
  template <typename Staged, typename OverExisting>
  std::optional<std::filesystem::path> TakePlace(Staged& staged, const std::string& entry, Placement placement,
                                                 OverExisting overExisting);
  void PlaceReplacementsWhenFull();
  void StreamCheckFailed();
  void AddErrorOf(std::size_t order, const std::string& text);
  void ReleaseMessages();
  void SettleWriterOutcomes(std::vector<PlacedFile> outcomes);
  void SettleNewFile(PlacedFile& placed);

  OrderedMessages messages_;  // errors, in entry order
  std::string archive_;       // GBK
  OverwriteMode mode_;
  MadeLinks& links_;
  std::filesystem::path folder_;
  std::optional<ReplacementBatch> replacements_;  // made with folder_
  std::shared_ptr<StreamCheck> streamCheck_;     // for a compressed stream
  bool streamCheckReported_ = false;
  bool stopped_ = false;
  std::unique_ptr<NewFileWriter> newFiles_;  // made for the first small file
  bool settlingOutcomes_ = false;  // of files handed to the writer
  std::unordered_multiset<std::string> filesToBe_;  // the places of the files on its threads
  std::size_t messageOrder_ = 0;  // of the entry whose messages are made
};

}  // namespace zorvek::archiver
