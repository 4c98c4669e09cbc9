#include "archiver/archive_extractor.h"

#include <archive.h>
#include <archive_entry.h>
#include <sys/stat.h>

#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <unordered_set>
#include <utility>

#include "archiver/archive_reader.h"
#include "archiver/entry_kind.h"
#include "archiver/entry_name.h"
#include "archiver/entry_path.h"
#include "archiver/entry_refusal.h"
#include "archiver/entry_selection.h"
#include "archiver/link_resolution.h"
#include "archiver/made_links.h"
#include "archiver/new_file_writer.h"
#include "archiver/ordered_messages.h"
#include "archiver/placement.h"
#include "archiver/replacement_batch.h"
#include "archiver/staged_file.h"
#include "archiver/stream_check.h"
#include "archiver/utf8_locale.h"
#include "platform/native_text.h"

namespace zorvek::archiver {

namespace fs = std::filesystem;

namespace {

struct WriterCloser {
  void operator()(archive* a) const { archive_write_free(a); }
};
using Writer = std::unique_ptr<archive, WriterCloser>;

std::string Gbk(std::string_view utf8) { return platform::GbkFromNative(utf8); }

// Files up to this size are written on the writer's thread from memory.
constexpr std::int64_t kSmallFile = 1 << 20;

std::error_code WriterError(archive* writer) {
  int code = archive_errno(writer);
  return {code > 0 ? code : EIO, std::generic_category()};
}

class Extraction {
 public:
  Extraction(const ExtractCommand& command, ExtractionObserver& observer, OutputText& output)
      : command_(command),
        observer_(observer),
        output_(output),
        messages_(output),
        archivePath_(platform::NativeFromGbk(command.archive)),
        password_(platform::NativeFromGbk(command.password)),
        zipNames_(archivePath_),
        selection_(NativePatterns(command), command.recurse) {}

  ExtractOutcome Run() {
    output_.AddLine("Extracting archive: " + command_.archive);
    if (!PrepareFolder() || !CountTotal() || !OpenWriter()) return Finish();
    std::string error;
    Reader reader = OpenReader(archivePath_, password_, error);
    if (!reader) {
      AddError(command_.archive + " : " + Gbk(error));
      return Finish();
    }
    reader_ = reader.get();
    while (!aborted_ && !stopped_) NextEntry();
    return Finish();
  }

 private:
  static std::vector<std::string> NativePatterns(const ExtractCommand& command) {
    std::vector<std::string> patterns;
    for (const std::string& pattern : command.includes) patterns.push_back(platform::NativeFromGbk(pattern));
    return patterns;
  }

  bool PrepareFolder() {
    std::error_code error;
    std::string folder = platform::NativeFromGbk(command_.outputFolder);
    folder_ = fs::absolute(folder.empty() ? "." : folder, error);
    if (!error) fs::create_directories(folder_, error);
    if (error || !fs::is_directory(folder_, error)) {
      AddError("Can not create output folder " + command_.outputFolder);
      return false;
    }
    // Links along the folder's own path are the user's choice; resolving
    // them here keeps the guard against links inside the folder strict.
    folder_ = fs::canonical(folder_, error);
    if (error) AddError("Can not open output folder " + command_.outputFolder);
    if (!error) replacements_.emplace(folder_);
    return !error;
  }

  // A pass over the entry headers alone: cheap in zip and 7z (no data is
  // decoded), and it gives the dialog its whole.
  bool CountTotal() {
    std::string error;
    Reader reader = OpenReader(archivePath_, password_, error);
    if (!reader) {
      AddError(command_.archive + " : Can not open the file as archive : " + Gbk(error));
      return false;
    }
    // A compressed stream: its check is read beside the whole extraction.
    if (archive_filter_count(reader.get()) > 1) streamCheck_ = std::make_unique<StreamCheck>(archivePath_);
    archive_entry* entry = nullptr;
    while (archive_read_next_header(reader.get(), &entry) >= ARCHIVE_WARN) {
      if (IsCountedFile(entry) && selection_.Selects(DecodedEntryName(entry).value_or(""))) {
        progress_.totalSize += static_cast<std::uint64_t>(archive_entry_size(entry));
      }
    }
    return true;
  }

  bool OpenWriter() {
    writer_.reset(archive_write_disk_new());
    // Permissions pass through the umask (no set-id bits), owners are not
    // restored; nothing is written through a link or with a ".." step.
    archive_write_disk_set_options(writer_.get(), ARCHIVE_EXTRACT_TIME | ARCHIVE_EXTRACT_SECURE_SYMLINKS |
                                                      ARCHIVE_EXTRACT_SECURE_NODOTDOT);
    return true;
  }

  void NextEntry() {
    messageOrder_ = entryIndex_;
    if (streamCheck_ && streamCheck_->state() == StreamCheck::State::kFailed) return StreamCheckFailed();
    archive_entry* entry = nullptr;
    int result = archive_read_next_header(reader_, &entry);
    if (result == ARCHIVE_EOF) {
      stopped_ = true;
    } else if (result == ARCHIVE_RETRY) {
      return;
    } else if (result < ARCHIVE_WARN) {
      AddError(Gbk(ErrorOf(reader_)));
      stopped_ = result == ARCHIVE_FATAL || !entry;
      if (!stopped_) ExtractEntry(entry);
    } else {
      ExtractEntry(entry);
    }
    ++entryIndex_;
  }

  void ExtractEntry(archive_entry* entry) {
    std::optional<std::string> decoded = DecodedEntryName(entry);
    if (!decoded) {
      return AddError("Can not decode the name of an entry : " +
                              RawEntryNameHex(reader_, entry, zipNames_, entryIndex_));
    }
    const std::string& name = *decoded;
    if (!selection_.Selects(name)) return;
    TakeHardLinkWithDataAsFile(entry);
    // Whatever else the entry is, it may look at what the files before it
    // made: they land first.
    if (!WrittenAside(entry)) DrainNewFiles();
    std::optional<fs::path> relative = SafeEntryPath(name);
    if (!relative) return AddError("Dangerous path refused : " + Gbk(name));
    if (*relative == ".") return;
    // Nothing is looked at or touched through a link: it may lead anywhere.
    if (std::optional<fs::path> link = FirstLinkOnTheWay(folder_, *relative)) {
      return AddError(Gbk(name) + " : Cannot extract through symlink " + Gbk(link->string()));
    }
    NoteFolders(*relative, archive_entry_filetype(entry) == AE_IFDIR);
    std::optional<OnDisk> linked;
    if (const char* hardlink = archive_entry_hardlink_utf8(entry)) {
      std::optional<fs::path> target = SafeEntryPath(hardlink);
      if (!target || *target == ".") return AddError(LinkRefusal(name, hardlink));
      // Looked up without a step beyond any link: what lies there is no
      // business of the archive's, and the message tells nothing of it.
      linked = LookUpWithoutLinks(folder_, *target);
      if (linked->linkOnTheWay) {
        return AddError(Gbk(name) + " : Cannot extract through symlink " + Gbk(linked->linkOnTheWay->string()));
      }
      archive_entry_set_hardlink_utf8(entry, (folder_ / *target).c_str());
    }
    std::optional<std::string> refusal = SpecialFileRefusal(entry, linked, name);
    if (!refusal) refusal = LinkLeadingOutRefusal(folder_, entry, linked, *relative, name);
    if (refusal) return AddError(*refusal);
    const bool plainFile = IsPlainFile(entry);
    std::optional<Placement> placement = PlacementFor(folder_ / *relative, command_.overwrite);
    if (!placement) return;
    // A file waiting to replace another lands before anything that may
    // stand at its place or lead to it.
    const bool folder = archive_entry_filetype(entry) == AE_IFDIR;
    if (!plainFile && (!folder || replacements_->Holds(placement->path))) PlaceReplacements();
    // A link over what stands there replaces it as a file does: only once
    // the stream it came from has passed its check.
    std::error_code error;
    if (!plainFile && !folder && AwaitingStreamCheck() && fs::exists(fs::symlink_status(placement->path, error))) {
      StreamCheckPassed();
    }
    if (stopped_) return;
    // Links and folders change what a folder's path leads to.
    if (!plainFile) stagingFolders_.clear();
    // Only a complete new file may push the one on disk aside.
    if (placement->moveExistingAside && !plainFile && !MoveExistingAside(placement->path)) return;

    progress_.sourceName = name;
    progress_.destinationName = placement->path.string();
    progress_.entrySize = IsCountedFile(entry) ? static_cast<std::uint64_t>(archive_entry_size(entry)) : 0;
    progress_.entryWritten = 0;
    if (!observer_.OnEntryBegin(progress_)) {
      aborted_ = true;
      return;
    }
    if (plainFile) {
      WritePlainFile(entry, name, *placement);
    } else if (WriteThroughWriter(entry, name, placement->path)) {
      madeLinks_.Note(folder_, placement->path.lexically_relative(folder_), name);
    }
    ++files_;
  }

  // The folders that the entry goes through and into (and makes, for a
  // folder entry), for the cleaning at the end.
  void NoteFolders(const fs::path& relative, bool isFolder) {
    fs::path folder;
    folders_.insert(folder);
    for (const fs::path& step : isFolder ? relative : relative.parent_path()) folders_.insert(folder /= step);
  }

  bool MoveExistingAside(const fs::path& destination) {
    std::error_code error;
    fs::path aside = FreeName(destination);
    fs::rename(destination, aside, error);
    if (error) AddError("Can not rename existing file " + Gbk(destination.string()));
    if (!error) madeLinks_.Moved(destination.lexically_relative(folder_), aside.lexically_relative(folder_));
    return !error;
  }

  // The data goes to a temporary file that takes the destination's name
  // only when it is whole: a failure leaves what stood there before.
  void WritePlainFile(archive_entry* entry, const std::string& name, const Placement& placement) {
    std::error_code error;
    std::shared_ptr<StagingFolder> folder = StagingFolderFor(placement.path.parent_path(), error);
    if (folder && WrittenAside(entry) && !placement.replace && !placement.moveExistingAside) {
      return WriteAside(entry, name, placement, std::move(folder));
    }
    std::unique_ptr<StagedFile> file = folder ? StagedFile::Create(folder, archive_entry_perm(entry), error) : nullptr;
    if (!file) return FileError(name, error);
    bool whole = CopyData(name, [&](const void* block, std::size_t size, la_int64_t offset) {
      return file->Write(block, size, offset);
    });
    if (!whole) return;
    std::optional<std::int64_t> size = SizeOf(entry);
    if ((error = file->Finish(size, ModifiedOf(entry)))) return FileError(name, error);
    PlaceFile(std::move(file), name, placement, size.value_or(0));
  }

  // Reads the whole file into memory and hands it to the writer's thread.
  void WriteAside(archive_entry* entry, const std::string& name, const Placement& placement,
                  std::shared_ptr<StagingFolder> folder) {
    NewFile file;
    file.folder = std::move(folder);
    file.path = placement.path;
    file.entry = name;
    file.order = messageOrder_;
    file.mode = archive_entry_perm(entry);
    file.data.reserve(static_cast<std::size_t>(archive_entry_size(entry)));
    bool whole = CopyData(name, [&](const void* block, std::size_t size, la_int64_t offset) {
      // Parts that follow each other are written at once.
      if (!file.blocks.empty() && file.blocks.back().offset + static_cast<std::int64_t>(file.blocks.back().size) == offset) {
        file.blocks.back().size += size;
      } else {
        file.blocks.push_back({offset, size});
      }
      file.data.append(static_cast<const char*>(block), size);
      return std::error_code();
    });
    if (!whole) return;
    file.size = SizeOf(entry);
    file.modified = ModifiedOf(entry);
    if (!newFiles_) newFiles_ = std::make_unique<NewFileWriter>();
    filesToBe_.insert(file.path.native());
    SettleWriterOutcomes(newFiles_->Add(std::move(file)));
  }

  // The folder `path` open, kept for the files that follow in it (archives
  // may take turns between folders from one file to the next).
  std::shared_ptr<StagingFolder> StagingFolderFor(const fs::path& path, std::error_code& error) {
    // A folder made here may meet a file that is still to be named.
    if (stagingFolders_.count(path) == 0 && NamesAFileToBe(path)) DrainNewFiles();
    std::shared_ptr<StagingFolder>& open = stagingFolders_[path];
    if (!open) open = StagingFolder::Open(folder_, path.lexically_relative(folder_), error);
    std::shared_ptr<StagingFolder> folder = open;
    if (!folder || stagingFolders_.size() > kOpenFoldersKept) stagingFolders_.clear();
    return folder;
  }

  // A new file takes a free name at once (nothing to lose there, so no
  // wait for the disk); one that replaces a file waits for the next batch.
  // What stands at the name decides, at the moment the name is taken: a
  // file that appeared meanwhile is met as the overwrite mode says.
  void PlaceFile(std::unique_ptr<StagedFile> file, const std::string& name, Placement placement, std::int64_t size) {
    for (int attempt = 0; attempt < 100; ++attempt) {
      if (placement.replace) return AddReplacement(std::move(file), placement.path, name, size);
      if (placement.moveExistingAside && !MoveExistingAside(placement.path)) return;
      std::error_code error = file->PlaceNew(placement.path.filename().string());
      if (error != std::errc::file_exists) {
        if (error) FileError(name, error);
        return;
      }
      std::optional<Placement> again = PlacementOverExisting(placement.path, command_.overwrite);
      if (!again) return;
      placement = *again;
    }
    FileError(name, std::make_error_code(std::errc::file_exists));
  }

  // A file that replaces another waits for its batch, and while the check
  // of a compressed stream has not passed, for that check too.
  void AddReplacement(std::unique_ptr<StagedFile> file, const fs::path& path, const std::string& name,
                      std::int64_t size) {
    std::optional<ReplacementBatch::Failure> failure =
        replacements_->Add(std::move(file), path, name, static_cast<std::uint64_t>(size), messageOrder_);
    if (failure) return FileError(failure->entry, failure->error);
    PlaceReplacementsWhenFull();
  }

  void PlaceReplacementsWhenFull() {
    if (replacements_->Full() && !AwaitingStreamCheck()) PlaceReplacements();
  }

  bool AwaitingStreamCheck() const { return streamCheck_ && streamCheck_->state() != StreamCheck::State::kPassed; }

  // Places the waiting replacements once the data they came from has passed
  // its check: waits for the check of a compressed stream; when it fails,
  // the replacements are dropped and the extraction stops.
  void PlaceReplacements() {
    if (!replacements_ || replacements_->empty() || !StreamCheckPassed()) return;
    for (const ReplacementBatch::Failure& failure : replacements_->Place()) {
      AddErrorOf(failure.order, Gbk(failure.entry) + " : " + Gbk(failure.error.message()));
    }
    ReleaseMessages();
  }

  // Waits for the check of a compressed stream (true without one); a
  // failed one ends the extraction.
  bool StreamCheckPassed() {
    if (!streamCheck_ || streamCheck_->Wait() == StreamCheck::State::kPassed) return true;
    StreamCheckFailed();
    return false;
  }

  // The archive's data is damaged: nothing waiting replaces an old file,
  // and the run ends as failed.
  void StreamCheckFailed() {
    if (replacements_) replacements_->Drop();
    stopped_ = true;
    if (!streamCheckReported_) AddError(command_.archive + " : Data Error : " + Gbk(streamCheck_->error()));
    streamCheckReported_ = true;
    ReleaseMessages();
  }

  // Folders, links and hard links, which carry no data of their own but in
  // rare tar forms; true when the entry was made.
  bool WriteThroughWriter(archive_entry* entry, const std::string& name, const fs::path& destination) {
    archive_entry_set_pathname_utf8(entry, destination.c_str());
    int result = archive_write_header(writer_.get(), entry);
    if (result < ARCHIVE_WARN) {
      AddError(Gbk(name) + " : " + Gbk(ErrorOf(writer_.get())));
      stopped_ = result == ARCHIVE_FATAL;
      return false;
    }
    if (archive_entry_size(entry) > 0) {
      CopyData(name, [&](const void* block, std::size_t size, la_int64_t offset) {
        // libarchive reports a failed write as a warning.
        return archive_write_data_block(writer_.get(), block, size, offset) == ARCHIVE_OK
                   ? std::error_code()
                   : WriterError(writer_.get());
      });
    }
    if (archive_write_finish_entry(writer_.get()) < ARCHIVE_WARN) {
      AddError(Gbk(name) + " : " + Gbk(ErrorOf(writer_.get())));
    }
    return true;
  }

  void FileError(const std::string& name, const std::error_code& error) {
    AddError(Gbk(name) + " : " + Gbk(error.message()));
  }

  // A message of the entry at hand (or of the file whose outcome is at hand).
  void AddError(const std::string& text) { AddErrorOf(messageOrder_, text); }

  // Every message comes after those of the entries before it: of the files
  // still on the writer's threads, and of the files waiting to replace
  // others, whose failures are known only once their batch is placed (the
  // messages that come meanwhile wait for it).
  void AddErrorOf(std::size_t order, const std::string& text) {
    DrainNewFiles();
    messages_.Add(order, text, replacements_ && !replacements_->empty());
  }

  // Writes the messages held, in the order of their entries, once no file
  // waits to replace another.
  void ReleaseMessages() {
    if (!replacements_ || replacements_->empty()) messages_.Release();
  }

  // A small new file in overwrite mode: its data is read here and it is
  // written and named on the writer's thread. Everything else (and any mode
  // that looks at the disk before it places a file) is written in line.
  bool WrittenAside(archive_entry* entry) const {
    return command_.overwrite == OverwriteMode::kOverwrite && IsPlainFile(entry) &&
           archive_entry_size_is_set(entry) && archive_entry_size(entry) <= kSmallFile;
  }

  // Waits for the files on the writer's threads and deals with what became
  // of them, in their order.
  void DrainNewFiles() {
    if (newFiles_ && !settlingOutcomes_) SettleWriterOutcomes(newFiles_->TakeAll());
  }

  // Deals with what became of files handed to the writer, in their order.
  // A message made meanwhile takes no further outcome from the writer (see
  // AddErrorOf): those come after these.
  void SettleWriterOutcomes(std::vector<PlacedFile> outcomes) {
    settlingOutcomes_ = true;
    for (PlacedFile& outcome : outcomes) SettleNewFile(outcome);
    settlingOutcomes_ = false;
  }

  // True when `path` or a folder on its way is the place of a file on the
  // writer's thread.
  bool NamesAFileToBe(const fs::path& path) const {
    if (filesToBe_.empty()) return false;
    for (fs::path step = path; step != folder_ && step.has_relative_path(); step = step.parent_path()) {
      if (filesToBe_.count(step.native()) > 0) return true;
    }
    return false;
  }

  // One outcome. Files are written beside only in the overwrite mode: one
  // whose name was taken meanwhile replaces what took it.
  void SettleNewFile(PlacedFile& placed) {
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

  // Hands the entry's data to `write` block by block; true when all of it
  // arrived whole and was written. A damaged block, a failed write or an
  // abort are told in the output (an abort by the caller's end).
  template <typename WriteBlock>
  bool CopyData(const std::string& name, WriteBlock write) {
    const void* block = nullptr;
    size_t size = 0;
    la_int64_t offset = 0;
    while (true) {
      int result = archive_read_data_block(reader_, &block, &size, &offset);
      if (result == ARCHIVE_EOF) return true;
      // A warning here is a failed check of the data (a zip's CRC).
      if (result != ARCHIVE_OK) {
        AddError(Gbk(name) + " : " + Gbk(ErrorOf(reader_)));
        stopped_ = result == ARCHIVE_FATAL;
        return false;
      }
      if (std::error_code error = write(block, size, offset)) {
        FileError(name, error);
        return false;
      }
      progress_.entryWritten += size;
      progress_.totalWritten += size;
      if (!observer_.OnBlockWritten(progress_)) {
        aborted_ = true;
        return false;
      }
    }
  }

  // Once every entry has landed, whatever the order of the entries: no link
  // made here leads out, and no temporary is left where entries went.
  void CleanUp() {
    for (const MadeLinks::Removal& removal : madeLinks_.RemoveThoseLeadingOut(folder_)) {
      if (removal.error) {
        AddError(Gbk(removal.entry) + " : Dangerous link leads outside the folder and can not be removed : " +
                         Gbk(removal.error.message()));
      } else {
        AddError(Gbk(removal.entry) + " : Dangerous link removed, it leads outside the folder");
      }
    }
    for (const fs::path& folder : folders_) StagedFile::RemoveStale(folder_, folder);
  }

  ExtractOutcome Finish() {
    DrainNewFiles();
    // Whole files wait for nothing but their batch, also after an abort,
    // unless their stream's check is yet to pass: an abort does not wait.
    if (aborted_ && AwaitingStreamCheck()) {
      if (replacements_) replacements_->Drop();
    } else {
      PlaceReplacements();
    }
    // Success needs the whole stream read and its check passed.
    if (!aborted_) StreamCheckPassed();
    ReleaseMessages();
    CleanUp();
    if (writer_) archive_write_close(writer_.get());
    if (aborted_) {
      output_.AddAbort();
      return ExtractOutcome::kAborted;
    }
    if (output_.errorCount() > 0) {
      output_.AddLine("Sub items Errors: " + std::to_string(output_.errorCount()));
      return ExtractOutcome::kErrors;
    }
    output_.AddLine("Everything is Ok");
    output_.AddLine("Files: " + std::to_string(files_));
    output_.AddLine("Size: " + std::to_string(progress_.totalWritten));
    return ExtractOutcome::kOk;
  }

  const ExtractCommand& command_;
  ExtractionObserver& observer_;
  OutputText& output_;
  OrderedMessages messages_;  // errors, in entry order
  std::string archivePath_;  // native
  std::string password_;     // native
  ZipHeaderNames zipNames_;  // read only when a name does not decode
  EntrySelection selection_;
  fs::path folder_;
  Writer writer_;
  MadeLinks madeLinks_;
  std::optional<ReplacementBatch> replacements_;  // made with folder_
  std::unique_ptr<StreamCheck> streamCheck_;     // for a compressed stream
  bool streamCheckReported_ = false;
  std::unique_ptr<NewFileWriter> newFiles_;  // made for the first small file
  bool settlingOutcomes_ = false;  // of files handed to the writer
  std::unordered_multiset<std::string> filesToBe_;  // the places of the files on its thread
  // The folders that files went to lately, by path.
  std::map<fs::path, std::shared_ptr<StagingFolder>> stagingFolders_;
  static constexpr std::size_t kOpenFoldersKept = 8;
  std::set<fs::path> folders_;  // below folder_, that entries went through
  archive* reader_ = nullptr;
  ExtractProgress progress_;
  std::uint64_t files_ = 0;
  std::size_t entryIndex_ = 0;  // of the header being read, from 0
  std::size_t messageOrder_ = 0;  // of the entry whose messages are made
  bool aborted_ = false;
  bool stopped_ = false;
};

}  // namespace

ExtractOutcome ExtractArchive(const ExtractCommand& command, ExtractionObserver& observer, OutputText& output) {
  ScopedUtf8Locale utf8;
  return Extraction(command, observer, output).Run();
}

}  // namespace zorvek::archiver
