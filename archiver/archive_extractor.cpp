#include "archiver/archive_extractor.h"

#include <archive.h>
#include <archive_entry.h>

#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <utility>

#include "archiver/archive_reader.h"
#include "archiver/decoded_stream.h"
#include "archiver/disk_writer.h"
#include "archiver/entry_kind.h"
#include "archiver/entry_name.h"
#include "archiver/entry_path.h"
#include "archiver/entry_refusal.h"
#include "archiver/entry_selection.h"
#include "archiver/file_landing.h"
#include "archiver/made_links.h"
#include "archiver/new_file_writer.h"
#include "archiver/opened_archive.h"
#include "archiver/placement.h"
#include "archiver/renamed_entries.h"
#include "archiver/staged_file.h"
#include "archiver/staged_link.h"
#include "archiver/stream_check.h"
#include "archiver/utf8_locale.h"
#include "platform/native_text.h"

namespace zorvek::archiver {

namespace fs = std::filesystem;

namespace {

std::string Gbk(std::string_view utf8) { return platform::GbkFromNative(utf8); }

// Files up to this size are written on the writer's thread from memory.
constexpr std::int64_t kSmallFile = 1 << 20;

class Extraction {
 public:
  Extraction(const ExtractCommand& command, ExtractionObserver& observer, OutputText& output)
      : command_(command),
        observer_(observer),
        output_(output),
        archive_(platform::NativeFromGbk(command.archive)),
        archivePath_(archive_.path()),
        password_(platform::NativeFromGbk(command.password)),
        zipNames_(archivePath_),
        selection_(NativePatterns(command), command.recurse),
        landing_(output, command.archive, command.overwrite, madeLinks_) {}

  ExtractOutcome Run() {
    output_.AddLine("Extracting archive: " + command_.archive);
    if (!PrepareFolder()) return Finish();
    if (!archive_.error().empty()) {
      landing_.AddError(command_.archive + " : Can not open the file as archive : " + Gbk(archive_.error()));
      return Finish();
    }
    std::string error;
    Reader reader = Open(error);
    if (!reader) {
      landing_.AddError(command_.archive + " : Can not open the file as archive : " + Gbk(error));
      return Finish();
    }
    writer_.emplace();
    reader_ = reader.get();
    while (!aborted_ && !Stopped()) NextEntry();
    // A stream decoded beside goes on alone to its end, for its check.
    reader.reset();
    reader_ = nullptr;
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
      landing_.AddError("Can not create output folder " + command_.outputFolder);
      return false;
    }
    // Links along the folder's own path are the user's choice; resolving
    // them here keeps the guard against links inside the folder strict.
    folder_ = fs::canonical(folder_, error);
    if (error) landing_.AddError("Can not open output folder " + command_.outputFolder);
    if (!error) landing_.Open(folder_);
    return !error;
  }

  // A compressed stream that the archiver decodes is decoded once, beside
  // the extraction, and checked as it is; any other compressed stream is
  // decoded by libarchive and checked by a second reading beside. Either
  // way, the dialog's whole is the archive's size: counting the entries
  // would mean decoding the stream once more.
  Reader Open(std::string& error) {
    std::shared_ptr<DecodedStream> decoded = DecodedStream::Start(archivePath_);
    if (decoded) {
      Reader reader = OpenDecodedReader(*decoded, password_, error);
      // A compressed stream inside the stream is left to libarchive whole.
      if (!reader || archive_filter_count(reader.get()) == 1) {
        if (reader) {
          WatchStream(decoded, decoded->size());
          decoded_ = std::move(decoded);
        }
        return reader;
      }
    }
    Reader reader = OpenReader(archivePath_, password_, error);
    if (reader && archive_filter_count(reader.get()) > 1) {
      WatchStream(std::make_shared<WholeFileCheck>(archivePath_), ArchiveSize());
    } else if (reader) {
      CountTotal();
    }
    return reader;
  }

  void WatchStream(std::shared_ptr<StreamCheck> check, std::uint64_t archiveSize) {
    landing_.CheckStream(std::move(check));
    progress_.archiveSize = archiveSize;
  }

  std::uint64_t ArchiveSize() const {
    std::error_code error;
    std::uintmax_t size = fs::file_size(archivePath_, error);
    return error ? 0 : size;
  }

  // A pass over the entry headers alone, which gives the dialog its whole:
  // cheap in zip and 7z, whose headers lie together. A tar's (or cpio's)
  // lie among the data, so that the pass would read the whole archive once
  // more: there the archive's bytes read measure the progress.
  void CountTotal() {
    std::string error;
    Reader reader = OpenReader(archivePath_, password_, error);
    archive_entry* entry = nullptr;
    for (bool first = true; reader && archive_read_next_header(reader.get(), &entry) >= ARCHIVE_WARN; first = false) {
      const int format = archive_format(reader.get()) & ARCHIVE_FORMAT_BASE_MASK;
      if (first && (format == ARCHIVE_FORMAT_TAR || format == ARCHIVE_FORMAT_CPIO)) {
        progress_.archiveSize = ArchiveSize();
        return;
      }
      if (IsCountedFile(entry) && selection_.Selects(DecodedEntryName(entry).value_or(""))) {
        progress_.totalSize += static_cast<std::uint64_t>(archive_entry_size(entry));
      }
    }
  }

  // Nothing more is read: the archive ended, it or the disk failed for
  // good, or its stream's check failed.
  bool Stopped() const { return stopped_ || landing_.stopped(); }

  void NextEntry() {
    landing_.BeginEntry(entryIndex_);
    if (landing_.StreamCheckFailedSoFar()) return;
    archive_entry* entry = nullptr;
    int result = archive_read_next_header(reader_, &entry);
    // The reader skips a damaged header, and what it announced, block by
    // block up to the next good one: one error for the run.
    const bool damaged = std::exchange(skippingDamagedHeader_, result == ARCHIVE_RETRY);
    if (result == ARCHIVE_EOF) {
      stopped_ = true;
    } else if (result == ARCHIVE_RETRY) {
      if (!damaged) landing_.AddError(command_.archive + " : Headers Error : " + Gbk(ErrorOf(reader_)));
      return;
    } else if (result < ARCHIVE_WARN) {
      landing_.AddError(Gbk(ErrorOf(reader_)));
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
      return landing_.AddError("Can not decode the name of an entry : " +
                               RawEntryNameHex(reader_, entry, zipNames_, entryIndex_));
    }
    const std::string& name = *decoded;
    if (!selection_.Selects(name)) return;
    TakeHardLinkWithDataAsFile(entry);
    // Whatever else the entry is, it may look at what the files before it
    // made: they land first.
    if (!WrittenAside(entry)) landing_.DrainNewFiles();
    EntryPlace place = PlaceOfEntry(folder_, name, [this](const fs::path& relative) {
      auto open = stagingFolders_.find(folder_ / relative);
      return open != stagingFolders_.end() && open->second;
    });
    if (place.refusal) return landing_.AddError(*place.refusal);
    const fs::path& relative = place.relative;
    if (relative == ".") return;
    NoteFolders(relative, archive_entry_filetype(entry) == AE_IFDIR);
    ToWhereItsTargetWasPlaced(entry);
    HardLinkTarget hardLink = TargetOfHardLink(folder_, entry, name);
    std::optional<std::string> refusal = hardLink.refusal;
    if (!refusal) refusal = SpecialFileRefusal(entry, hardLink.linked, name);
    if (!refusal) refusal = LinkLeadingOutRefusal(folder_, entry, hardLink.linked, relative, name);
    if (refusal) return landing_.AddError(*refusal);
    const bool plainFile = IsPlainFile(entry);
    std::optional<Placement> placement = PlacementFor(folder_ / relative, command_.overwrite);
    if (!placement) return;
    // A file waiting to replace another lands before anything that may
    // stand at its place or lead to it.
    const bool folder = archive_entry_filetype(entry) == AE_IFDIR;
    const bool standsAlready = SymbolicLinkStandsAlready(entry, *placement);
    if (!plainFile && !standsAlready && (!folder || landing_.HoldsReplacement(placement->path))) {
      landing_.PlaceReplacements();
    }
    // A link over what stands there replaces it as a file does: only once
    // the stream it came from has passed its check.
    std::error_code error;
    if (!plainFile && !folder && !standsAlready && landing_.AwaitingStreamCheck() &&
        fs::exists(fs::symlink_status(placement->path, error))) {
      landing_.StreamCheckPassed();
    }
    if (Stopped()) return;
    // Links and folders change what a folder's path leads to.
    if (!plainFile) stagingFolders_.clear();
    // Only a complete new file or link may push the one on disk aside.
    const bool link = IsLink(entry);
    if (placement->moveExistingAside && !plainFile && !link && !landing_.MoveExistingAside(placement->path)) return;

    progress_.sourceName = name;
    progress_.destinationName = placement->path.string();
    progress_.entrySize = IsCountedFile(entry) ? static_cast<std::uint64_t>(archive_entry_size(entry)) : 0;
    progress_.entryWritten = 0;
    if (!observer_.OnEntryBegin(progress_)) {
      aborted_ = true;
      return;
    }
    std::optional<fs::path> placed;
    if (plainFile) {
      placed = WritePlainFile(entry, name, *placement);
    } else if (link) {
      placed = standsAlready ? Below(placement->path) : MakeLink(entry, name, *placement);
      if (placed) madeLinks_.Note(folder_, *placed, name);
    } else {
      WriteThroughWriter(entry, name, placement->path);
    }
    if (placed) renamed_.Placed(relative, *placed);
    ++files_;
  }

  // A symbolic link that stands at its place as the entry makes it, where
  // nothing is to be moved aside and no file waits to take the place,
  // changes nothing on the disk: an installation over its own tree
  // meets one for each link, and making it again would want the files
  // waiting before it placed, and so the stream's verdict long before its
  // end. It counts as made.
  bool SymbolicLinkStandsAlready(archive_entry* entry, const Placement& placement) const {
    const char* target = archive_entry_symlink_utf8(entry);
    if (target == nullptr || archive_entry_hardlink_utf8(entry) != nullptr) return false;
    if (placement.moveExistingAside || landing_.HoldsReplacement(placement.path)) return false;
    std::error_code error;
    fs::path standing = fs::read_symlink(placement.path, error);
    return !error && standing.native() == target;
  }

  // A hard link names an entry before it: where this extraction placed it.
  void ToWhereItsTargetWasPlaced(archive_entry* entry) {
    const char* hardlink = archive_entry_hardlink_utf8(entry);
    std::optional<fs::path> target = hardlink ? SafeEntryPath(hardlink) : std::nullopt;
    if (!target) return;
    fs::path placed = renamed_.PlaceOf(*target);
    if (placed != *target) archive_entry_set_hardlink_utf8(entry, placed.c_str());
  }

  // Makes the link beside its place and gives it its name as files get
  // theirs; where it went below the folder, nothing when it failed (told)
  // or was skipped.
  std::optional<fs::path> MakeLink(archive_entry* entry, const std::string& name, const Placement& placement) {
    std::error_code error;
    std::shared_ptr<StagingFolder> folder =
        StagingFolder::Open(folder_, placement.path.parent_path().lexically_relative(folder_), error);
    std::unique_ptr<StagedLink> link;
    if (const char* hardlink = archive_entry_hardlink_utf8(entry); folder && hardlink) {
      link = StagedLink::Hard(folder, folder_, fs::path(hardlink).lexically_relative(folder_), error);
    } else if (folder) {
      link = StagedLink::Symbolic(folder, archive_entry_symlink_utf8(entry), ModifiedOf(entry), error);
    }
    if (!link) return Failed(name, error);
    return Below(landing_.PlaceLink(std::move(link), name, placement));
  }

  // The folders that the entry goes through and into (and makes, for a
  // folder entry). The first entry to come to a folder clears it of the
  // temporaries of gone extractions before anything is written there, so
  // that a retry after a kill has the room they took.
  void NoteFolders(const fs::path& relative, bool isFolder) {
    fs::path folder;
    ClearOnFirstVisit(folder);
    for (const fs::path& step : isFolder ? relative : relative.parent_path()) ClearOnFirstVisit(folder /= step);
  }

  void ClearOnFirstVisit(const fs::path& folder) {
    if (folders_.insert(folder).second) StagedFile::RemoveStale(folder_, folder);
  }

  // The data goes to a temporary file that takes the destination's name
  // only when it is whole: a failure leaves what stood there before.
  // Where the file goes below the folder; nothing when it failed (told) or
  // was skipped.
  std::optional<fs::path> WritePlainFile(archive_entry* entry, const std::string& name, const Placement& placement) {
    std::error_code error;
    std::shared_ptr<StagingFolder> folder = StagingFolderFor(placement.path.parent_path(), error);
    if (folder && WrittenAside(entry) && !placement.replace && !placement.moveExistingAside) {
      WriteAside(entry, name, placement, std::move(folder));
      return Below(placement.path);
    }
    std::unique_ptr<StagedFile> file = folder ? StagedFile::Create(folder, archive_entry_perm(entry), error) : nullptr;
    if (!file) return Failed(name, error);
    bool whole = CopyData(name, [&](const void* block, std::size_t size, la_int64_t offset) {
      return file->Write(block, size, offset);
    });
    if (!whole) return std::nullopt;
    std::optional<std::int64_t> size = SizeOf(entry);
    if ((error = file->Finish(size, ModifiedOf(entry)))) return Failed(name, error);
    return Below(landing_.Place(std::move(file), name, placement, size.value_or(0)));
  }

  std::optional<fs::path> Failed(const std::string& name, const std::error_code& error) {
    landing_.FileError(name, error);
    return std::nullopt;
  }

  // `path` (a place on disk) below the folder.
  std::optional<fs::path> Below(const std::optional<fs::path>& path) const {
    return path ? std::optional<fs::path>(path->lexically_relative(folder_)) : std::nullopt;
  }

  // Reads the whole file into memory and hands it to the writer's thread.
  void WriteAside(archive_entry* entry, const std::string& name, const Placement& placement,
                  std::shared_ptr<StagingFolder> folder) {
    NewFile file;
    file.folder = std::move(folder);
    file.path = placement.path;
    file.entry = name;
    file.mode = archive_entry_perm(entry);
    file.data.reserve(static_cast<std::size_t>(archive_entry_size(entry)));
    bool whole = CopyData(name, [&](const void* block, std::size_t size, la_int64_t offset) {
      file.Append(block, size, offset);
      return std::error_code();
    });
    if (!whole) return;
    file.size = SizeOf(entry);
    file.modified = ModifiedOf(entry);
    landing_.PlaceAside(std::move(file));
  }

  // The folder `path` open, kept for the files that follow in it (archives
  // may take turns between folders from one file to the next).
  std::shared_ptr<StagingFolder> StagingFolderFor(const fs::path& path, std::error_code& error) {
    // A folder made here may meet a file that is still to be named.
    if (stagingFolders_.count(path) == 0 && landing_.NamesAFileToBe(path)) landing_.DrainNewFiles();
    std::shared_ptr<StagingFolder>& open = stagingFolders_[path];
    if (!open) open = StagingFolder::Open(folder_, path.lexically_relative(folder_), error);
    std::shared_ptr<StagingFolder> folder = open;
    if (!folder || stagingFolders_.size() > kOpenFoldersKept) stagingFolders_.clear();
    return folder;
  }

  // Folders, which carry no data of their own but in rare tar forms.
  void WriteThroughWriter(archive_entry* entry, const std::string& name, const fs::path& destination) {
    int result = writer_->Begin(entry, destination);
    if (result < ARCHIVE_WARN) {
      landing_.AddError(Gbk(name) + " : " + Gbk(writer_->error()));
      stopped_ = result == ARCHIVE_FATAL;
      return;
    }
    if (archive_entry_size(entry) > 0) {
      CopyData(name, [&](const void* block, std::size_t size, la_int64_t offset) {
        return writer_->Write(block, size, offset);
      });
    }
    if (writer_->End() < ARCHIVE_WARN) landing_.AddError(Gbk(name) + " : " + Gbk(writer_->error()));
  }

  // A small new file in overwrite mode: its data is read here and it is
  // written and named on the writer's thread. Everything else (and any mode
  // that looks at the disk before it places a file) is written in line.
  bool WrittenAside(archive_entry* entry) const {
    return command_.overwrite == OverwriteMode::kOverwrite && IsPlainFile(entry) &&
           archive_entry_size_is_set(entry) && archive_entry_size(entry) <= kSmallFile;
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
        landing_.AddError(Gbk(name) + " : " + Gbk(ErrorOf(reader_)));
        stopped_ = result == ARCHIVE_FATAL;
        return false;
      }
      if (std::error_code error = write(block, size, offset)) {
        landing_.FileError(name, error);
        return false;
      }
      progress_.entryWritten += size;
      progress_.totalWritten += size;
      if (progress_.archiveSize > 0) progress_.archiveRead = ArchiveBytesRead();
      if (!observer_.OnBlockWritten(progress_)) {
        aborted_ = true;
        return false;
      }
    }
  }

  std::uint64_t ArchiveBytesRead() const {
    if (decoded_) return decoded_->consumed();
    la_int64_t read = archive_filter_bytes(reader_, -1);
    return read > 0 ? static_cast<std::uint64_t>(read) : 0;
  }

  // Once every entry has landed, whatever the order of the entries: no link
  // made here leads out.
  void CleanUp() {
    // A link may come before its target, which may then take another name.
    for (const MadeLinks::Outcome& failure : madeLinks_.PointAtRenamedTargets(folder_, renamed_)) {
      landing_.FileError(failure.entry, failure.error);
    }
    for (const MadeLinks::Outcome& removal : madeLinks_.RemoveThoseLeadingOut(folder_)) {
      if (removal.error) {
        landing_.AddError(Gbk(removal.entry) + " : Dangerous link leads outside the folder and can not be removed : " +
                          Gbk(removal.error.message()));
      } else {
        landing_.AddError(Gbk(removal.entry) + " : Dangerous link removed, it leads outside the folder");
      }
    }
  }

  ExtractOutcome Finish() {
    landing_.Finish(aborted_);
    CleanUp();
    if (writer_) writer_->Close();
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
  // Open until every reading of it has ended: the members below read it.
  OpenedArchive archive_;
  std::string archivePath_;  // of the file that archive_ holds
  std::string password_;     // native
  ZipHeaderNames zipNames_;  // read only when a name does not decode
  EntrySelection selection_;
  fs::path folder_;
  std::optional<DiskWriter> writer_;  // made once the folder is ready
  MadeLinks madeLinks_;
  RenamedEntries renamed_;
  FileLanding landing_;  // tells madeLinks_ of the links it moves aside
  // The folders that files went to lately, by path.
  std::map<fs::path, std::shared_ptr<StagingFolder>> stagingFolders_;
  static constexpr std::size_t kOpenFoldersKept = 8;
  std::set<fs::path> folders_;  // below folder_, that entries went through, cleared
  archive* reader_ = nullptr;
  std::shared_ptr<DecodedStream> decoded_;  // for an archive decoded beside
  ExtractProgress progress_;
  std::uint64_t files_ = 0;
  std::size_t entryIndex_ = 0;  // of the header being read, from 0
  bool aborted_ = false;
  bool stopped_ = false;  // by the reader or the writer
  bool skippingDamagedHeader_ = false;
};

}  // namespace

ExtractOutcome ExtractArchive(const ExtractCommand& command, ExtractionObserver& observer, OutputText& output) {
  ScopedUtf8Locale utf8;
  return Extraction(command, observer, output).Run();
}

}  // namespace zorvek::archiver
