/*
 * Replaces files in batches. Add or AddKept records each complete file under its temporary name
 * and queues it with the background flush. Full tells the caller when to place the batch. Place
 * waits for every flush, then renames the files over their old names in the order they came. Drop,
 * which the destructor also runs, unlinks the temporaries instead. Place and Drop reset the
 * waiting files, the set of taken paths and the byte count together.
 */
#include "archiver/replacement_batch.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <map>

#include "archiver/placement.h"

namespace zorvek::archiver {

namespace fs = std::filesystem;

namespace {

// Enough files to spread one wait for the disk over many, few enough to
// keep the memory that the kernel holds for unwritten data small.
constexpr std::size_t kMaxFiles = 256;
// Either limit makes the batch full: 256 files, or 64 MiB (64 shifted left by 20) of data.
constexpr std::uint64_t kMaxBytes = 64u << 20;
// Folders open at once while a batch is placed.
constexpr std::size_t kOpenFolders = 8;

// Reads errno, so it must come right after the failing call, before anything else can change it.
std::error_code LastError() { return {errno, std::generic_category()}; }

}  // namespace

std::optional<ReplacementBatch::Failure> ReplacementBatch::Add(std::unique_ptr<StagedFile> file, const fs::path& path,
                                                               const std::string& entry, std::uint64_t size,
                                                               std::size_t order, bool moveOldAside) {
  // Writeback starts before the file is closed, so the batch's later flush waits on data already
  // on its way.
  file->StartWriteback();
  std::string temporary;
  if (std::error_code error = file->KeepUnderTemporaryName(temporary)) return Failure{entry, error, order, {}};
  Keep(path, std::move(temporary), entry, size, order, moveOldAside);
  return std::nullopt;
}

void ReplacementBatch::AddKept(const fs::path& path, std::string temporary, const std::string& entry,
                               std::uint64_t size, std::size_t order) {
  Keep(path, std::move(temporary), entry, size, order, false);
}

void ReplacementBatch::Keep(const fs::path& path, std::string temporary, const std::string& entry,
                            std::uint64_t size, std::size_t order, bool moveOldAside) {
  waiting_.push_back({path.parent_path().lexically_relative(root_), std::move(temporary), path.filename().string(),
                      entry, order, moveOldAside});
  flush_.Add(waiting_.back().folder, waiting_.back().temporary);
  paths_.insert(path);
  bytes_ += size;
}

bool ReplacementBatch::Full() const { return waiting_.size() >= kMaxFiles || bytes_ >= kMaxBytes; }

ReplacementBatch::Outcome ReplacementBatch::Place() {
  Outcome outcome;
  // Each new file is on the disk before it takes an old file's name.
  std::vector<std::error_code> flushed = flush_.TakeAll();
  // Runs of files in a few folders: each run's folders are open while its
  // files are renamed.
  for (std::size_t begin = 0; begin < waiting_.size();) {
    std::set<fs::path> folders;
    std::size_t end = begin;
    // A file joins the run when its folder is already in it or the run has fewer than eight
    // folders. Once eight are in, the first file in a ninth folder ends the run and begins the
    // next, so the runs keep the order the files came in.
    while (end < waiting_.size() && (folders.count(waiting_[end].folder) > 0 || folders.size() < kOpenFolders)) {
      folders.insert(waiting_[end++].folder);
    }
    PlaceRun(begin, end, flushed, outcome);
    begin = end;
  }
  waiting_.clear();
  paths_.clear();
  bytes_ = 0;
  return outcome;
}

void ReplacementBatch::PlaceRun(std::size_t begin, std::size_t end, const std::vector<std::error_code>& flushed,
                                Outcome& outcome) {
  std::map<fs::path, std::shared_ptr<StagingFolder>> open;
  std::vector<int> folderOf(end - begin, -1);
  // Each file's flush error, taken by its position in waiting_, becomes its starting error, and
  // such a file is neither renamed nor moves anything aside.
  std::vector<std::error_code> errors(flushed.begin() + begin, flushed.begin() + end);
  for (std::size_t i = begin; i < end; ++i) {
    std::shared_ptr<StagingFolder>& folder = open[waiting_[i].folder];
    std::error_code error;
    // A folder that failed to open stays null in the map, so the next file in that folder tries to
    // open it again.
    if (!folder) folder = StagingFolder::Open(root_, waiting_[i].folder, error);
    if (folder) folderOf[i - begin] = folder->fd();
    // A flush error already recorded is kept over the open error, and an open failure with an
    // empty error still counts.
    if (!folder && !errors[i - begin]) {
      errors[i - begin] = error ? error : std::make_error_code(std::errc::no_such_file_or_directory);
    }
  }
  for (std::size_t i = 0; i < end - begin; ++i) {
    const Waiting& file = waiting_[begin + i];
    std::optional<fs::path> notMovedAside;
    // A successful move aside leaves this condition false, so the next branch still renames the
    // temporary into the name just freed.
    if (!errors[i] && file.moveOldAside && (errors[i] = MoveOldAside(folderOf[i], file, outcome))) {
      notMovedAside = (root_ / file.folder / file.name).lexically_normal();
    } else if (!errors[i] && ::renameat(folderOf[i], file.temporary.c_str(), folderOf[i], file.name.c_str()) != 0) {
      errors[i] = LastError();
    }
    if (errors[i]) {
      // The temporary is removed so that nothing of this batch lingers once the failure is
      // reported.
      if (folderOf[i] >= 0) ::unlinkat(folderOf[i], file.temporary.c_str(), 0);
      outcome.failures.push_back({file.entry, errors[i], file.order, notMovedAside});
    }
  }
}

std::error_code ReplacementBatch::MoveOldAside(int folder, const Waiting& file, Outcome& outcome) {
  fs::path aside = FreeName(root_ / file.folder / file.name);
  if (::renameat(folder, file.name.c_str(), folder, aside.filename().c_str()) != 0) return LastError();
  outcome.movedAside.push_back({(file.folder / file.name).lexically_normal(), aside.lexically_relative(root_)});
  return {};
}

void ReplacementBatch::Drop() {
  flush_.Drop();
  std::shared_ptr<StagingFolder> folder;
  fs::path opened;
  for (const Waiting& file : waiting_) {
    if (!folder || opened != file.folder) {
      std::error_code error;
      folder = StagingFolder::Open(root_, file.folder, error);
      opened = file.folder;
    }
    if (folder) ::unlinkat(folder->fd(), file.temporary.c_str(), 0);
  }
  waiting_.clear();
  paths_.clear();
  bytes_ = 0;
}

}  // namespace zorvek::archiver
