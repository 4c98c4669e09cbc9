#include "archiver/archive_extractor.h"

#include <archive.h>
#include <archive_entry.h>
#include <sys/stat.h>

#include <filesystem>
#include <memory>
#include <optional>

#include "archiver/entry_path.h"
#include "archiver/entry_selection.h"
#include "archiver/utf8_locale.h"
#include "platform/native_text.h"

namespace zorvek::archiver {

namespace fs = std::filesystem;

namespace {

constexpr std::size_t kReadBlock = 1 << 16;

struct ReaderCloser {
  void operator()(archive* a) const { archive_read_free(a); }
};
struct WriterCloser {
  void operator()(archive* a) const { archive_write_free(a); }
};
using Reader = std::unique_ptr<archive, ReaderCloser>;
using Writer = std::unique_ptr<archive, WriterCloser>;

std::string Gbk(std::string_view utf8) { return platform::GbkFromNative(utf8); }

std::string ErrorOf(archive* a) {
  const char* text = archive_error_string(a);
  return text != nullptr ? text : "unknown error";
}

// Opens the archive for one pass over its entries; empty with `error` set
// when it cannot be read as an archive.
Reader OpenReader(const std::string& path, const std::string& password, std::string& error) {
  Reader reader(archive_read_new());
  archive_read_support_format_all(reader.get());
  archive_read_support_filter_all(reader.get());
  // Zip names without the UTF-8 flag were written in the ANSI code page.
  archive_read_set_format_option(reader.get(), "zip", "hdrcharset", "CP936");
  if (!password.empty()) archive_read_add_passphrase(reader.get(), password.c_str());
  if (archive_read_open_filename(reader.get(), path.c_str(), kReadBlock) != ARCHIVE_OK) {
    error = ErrorOf(reader.get());
    return nullptr;
  }
  return reader;
}

std::string EntryName(archive_entry* entry) {
  const char* name = archive_entry_pathname_utf8(entry);
  if (name == nullptr) name = archive_entry_pathname(entry);
  return name != nullptr ? name : "";
}

bool IsCountedFile(archive_entry* entry) {
  return archive_entry_filetype(entry) == AE_IFREG && archive_entry_size_is_set(entry) &&
         archive_entry_size(entry) > 0;
}

// A name beside `path` that nothing uses yet: "name_1.ext", "name_2.ext", ...
fs::path FreeName(const fs::path& path) {
  std::error_code error;
  for (int n = 1;; ++n) {
    fs::path candidate = path.parent_path() / (path.stem().string() + "_" + std::to_string(n) + path.extension().string());
    if (!fs::exists(fs::symlink_status(candidate, error))) return candidate;
  }
}

class Extraction {
 public:
  Extraction(const ExtractCommand& command, ExtractionObserver& observer, OutputText& output)
      : command_(command),
        observer_(observer),
        output_(output),
        archivePath_(platform::NativeFromGbk(command.archive)),
        password_(platform::NativeFromGbk(command.password)),
        selection_(NativePatterns(command), command.recurse) {}

  ExtractOutcome Run() {
    output_.AddLine("Extracting archive: " + command_.archive);
    if (!PrepareFolder() || !CountTotal() || !OpenWriter()) return Finish();
    std::string error;
    Reader reader = OpenReader(archivePath_, password_, error);
    if (!reader) {
      output_.AddError(command_.archive + " : " + Gbk(error));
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
      output_.AddError("Can not create output folder " + command_.outputFolder);
      return false;
    }
    // Links along the folder's own path are the user's choice; resolving
    // them here keeps the guard against links inside the folder strict.
    folder_ = fs::canonical(folder_, error);
    if (error) output_.AddError("Can not open output folder " + command_.outputFolder);
    return !error;
  }

  // A pass over the entry headers alone: cheap in zip and 7z (no data is
  // decoded), and it gives the dialog its whole.
  bool CountTotal() {
    std::string error;
    Reader reader = OpenReader(archivePath_, password_, error);
    if (!reader) {
      output_.AddError(command_.archive + " : Can not open the file as archive : " + Gbk(error));
      return false;
    }
    archive_entry* entry = nullptr;
    while (archive_read_next_header(reader.get(), &entry) >= ARCHIVE_WARN) {
      if (IsCountedFile(entry) && selection_.Selects(EntryName(entry))) {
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
    archive_entry* entry = nullptr;
    int result = archive_read_next_header(reader_, &entry);
    if (result == ARCHIVE_EOF) {
      stopped_ = true;
    } else if (result == ARCHIVE_RETRY) {
      return;
    } else if (result < ARCHIVE_WARN) {
      output_.AddError(Gbk(ErrorOf(reader_)));
      stopped_ = result == ARCHIVE_FATAL || !entry;
      if (!stopped_) ExtractEntry(entry);
    } else {
      ExtractEntry(entry);
    }
  }

  void ExtractEntry(archive_entry* entry) {
    std::string name = EntryName(entry);
    if (!selection_.Selects(name)) return;
    std::optional<fs::path> relative = SafeEntryPath(name);
    if (!relative) return output_.AddError("Dangerous path refused : " + Gbk(name));
    if (*relative == ".") return;
    if (!LinksStayInside(entry, *relative, name)) return;
    std::optional<fs::path> destination = Destination(*relative);
    if (!destination) return;
    archive_entry_set_pathname_utf8(entry, destination->c_str());

    progress_.sourceName = name;
    progress_.destinationName = destination->string();
    progress_.entrySize = IsCountedFile(entry) ? static_cast<std::uint64_t>(archive_entry_size(entry)) : 0;
    progress_.entryWritten = 0;
    if (!observer_.OnEntryBegin(progress_)) {
      aborted_ = true;
      return;
    }
    int result = archive_write_header(writer_.get(), entry);
    if (result < ARCHIVE_WARN) {
      output_.AddError(Gbk(name) + " : " + Gbk(ErrorOf(writer_.get())));
      stopped_ = result == ARCHIVE_FATAL;
      return;
    }
    if (archive_entry_size(entry) > 0) CopyData(name);
    if (archive_write_finish_entry(writer_.get()) < ARCHIVE_WARN) {
      output_.AddError(Gbk(name) + " : " + Gbk(ErrorOf(writer_.get())));
    }
    ++files_;
  }

  // Symbolic links must resolve inside the folder; hard links must name an
  // entry inside it, and are pointed at that entry's place on disk.
  bool LinksStayInside(archive_entry* entry, const fs::path& relative, const std::string& name) {
    const char* symlink = archive_entry_symlink_utf8(entry);
    if (archive_entry_filetype(entry) == AE_IFLNK && (symlink == nullptr || !LinkStaysInside(relative, symlink))) {
      output_.AddError("Dangerous link path was ignored : " + Gbk(name) + " -> " + Gbk(symlink ? symlink : ""));
      return false;
    }
    const char* hardlink = archive_entry_hardlink_utf8(entry);
    if (hardlink == nullptr) return true;
    std::optional<fs::path> target = SafeEntryPath(hardlink);
    if (!target || *target == ".") {
      output_.AddError("Dangerous link path was ignored : " + Gbk(name) + " -> " + Gbk(hardlink));
      return false;
    }
    archive_entry_set_hardlink_utf8(entry, (folder_ / *target).c_str());
    return true;
  }

  // Where the entry goes under the overwrite mode; empty to skip it.
  std::optional<fs::path> Destination(const fs::path& relative) {
    fs::path destination = folder_ / relative;
    // Overwriting needs no look at the disk first: the writer replaces
    // what stands there (and never writes through a link).
    if (command_.overwrite == OverwriteMode::kOverwrite) return destination;
    std::error_code error;
    fs::file_status existing = fs::symlink_status(destination, error);
    if (!fs::exists(existing) || fs::is_directory(existing)) return destination;
    switch (command_.overwrite) {
      case OverwriteMode::kOverwrite:
        return destination;
      case OverwriteMode::kSkipExisting:
        return std::nullopt;
      case OverwriteMode::kRenameExtracted:
        return FreeName(destination);
      case OverwriteMode::kRenameExisting:
        fs::rename(destination, FreeName(destination), error);
        if (error) output_.AddError("Can not rename existing file " + Gbk(destination.string()));
        return error ? std::nullopt : std::optional<fs::path>(destination);
    }
    return destination;
  }

  void CopyData(const std::string& name) {
    const void* block = nullptr;
    size_t size = 0;
    la_int64_t offset = 0;
    while (true) {
      int result = archive_read_data_block(reader_, &block, &size, &offset);
      if (result == ARCHIVE_EOF) return;
      if (result < ARCHIVE_WARN) {
        output_.AddError(Gbk(name) + " : " + Gbk(ErrorOf(reader_)));
        stopped_ = result == ARCHIVE_FATAL;
        return;
      }
      if (archive_write_data_block(writer_.get(), block, size, offset) < ARCHIVE_WARN) {
        output_.AddError(Gbk(name) + " : " + Gbk(ErrorOf(writer_.get())));
        return;
      }
      progress_.entryWritten += size;
      progress_.totalWritten += size;
      if (!observer_.OnBlockWritten(progress_)) {
        aborted_ = true;
        return;
      }
    }
  }

  ExtractOutcome Finish() {
    if (writer_) archive_write_close(writer_.get());
    if (aborted_) {
      output_.AddLine("Operation Aborted");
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
  std::string archivePath_;  // native
  std::string password_;     // native
  EntrySelection selection_;
  fs::path folder_;
  Writer writer_;
  archive* reader_ = nullptr;
  ExtractProgress progress_;
  std::uint64_t files_ = 0;
  bool aborted_ = false;
  bool stopped_ = false;
};

}  // namespace

ExtractOutcome ExtractArchive(const ExtractCommand& command, ExtractionObserver& observer, OutputText& output) {
  ScopedUtf8Locale utf8;
  return Extraction(command, observer, output).Run();
}

}  // namespace zorvek::archiver
