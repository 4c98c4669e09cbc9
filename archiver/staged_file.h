// A file written where nobody sees it and given its name only once all its
// data is written: no partial file ever carries a destination name, and a
// file that stood there before stays as it was until the new one is whole.
//
// Where the file system offers anonymous files (O_TMPFILE) the data has no
// name at all until it is linked in, so a kill leaves nothing and no other
// program can meet it. Elsewhere, and while a file waits to be renamed over
// an existing one (kept closed, see KeepUnderTemporaryName), the temporary
// carries a name that says which process made it (machine, boot, process
// namespace, process id and start time): the next extraction removes such a
// file once that process is gone (also when an earlier boot of the machine
// made it), and never a file whose name does not prove a dead owner,
// whatever it looks like.
#pragma once

#include <sys/stat.h>
#include <sys/types.h>
#include <time.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <system_error>

namespace zorvek::archiver {

// A folder below the extraction's folder, open for the files made in it:
// opened once for a run of files in one folder, not walked again for each.
class StagingFolder {
 public:
  // The folder `relative` below `root`, made step by step where missing;
  // no step is ever reached through a symbolic link.
  static std::shared_ptr<StagingFolder> Open(const std::filesystem::path& root, const std::filesystem::path& relative,
                                             std::error_code& error);
  // The same folder as it stands, nothing made.
  static std::shared_ptr<StagingFolder> Find(const std::filesystem::path& root, const std::filesystem::path& relative,
                                             std::error_code& error);
  ~StagingFolder();
  StagingFolder(const StagingFolder&) = delete;
  StagingFolder& operator=(const StagingFolder&) = delete;
  int fd() const { return fd_; }

 private:
  explicit StagingFolder(int fd) : fd_(fd) {}
  // The folder open as `folder`, or nothing with errno in `error` (-1).
  static std::shared_ptr<StagingFolder> Held(int folder, std::error_code& error);
  int fd_;
};

class StagedFile {
 public:
  // Opens a new file for `folder`.
  static std::unique_ptr<StagedFile> Create(std::shared_ptr<StagingFolder> folder, mode_t mode, std::error_code& error);
  ~StagedFile();  // drops the data unless it was placed
  StagedFile(const StagedFile&) = delete;
  StagedFile& operator=(const StagedFile&) = delete;

  std::error_code Write(const void* data, std::size_t size, std::int64_t offset);

  // Ends the data: extends the file to `size` when given (a sparse tail)
  // and sets the modification time when given (where it can be).
  std::error_code Finish(std::optional<std::int64_t> size, std::optional<timespec> modified);

  // Sends the data on its way to the disk without waiting, so that a later
  // flush of many files waits for all of them at once.
  void StartWriteback();

  // Gives the file the name `name` in its folder; file_exists when
  // something carries that name already (it is left alone).
  std::error_code PlaceNew(const std::string& name);
  // Leaves the file, closed, under a temporary name of this process in its
  // folder (`name`), for a later rename over an old file: a file kept so
  // holds no descriptor. Its removal is the caller's from then on.
  std::error_code KeepUnderTemporaryName(std::string& name);

  // Removes from the folder `folder` below `root` (reached without
  // following a link) the temporaries whose names prove that the process
  // that made them is gone; everything else is left as it is.
  static void RemoveStale(const std::filesystem::path& root, const std::filesystem::path& folder);

 private:
  StagedFile(std::shared_ptr<StagingFolder> folder, int file, std::string temporaryName);
  std::error_code CloseFile();
  std::error_code LinkAnonymousAs(const std::string& name);

  std::shared_ptr<StagingFolder> holder_;
  int folder_;
  int file_;
  std::string temporaryName_;  // empty for an anonymous file
  std::int64_t end_ = 0;       // of the data written
  bool placed_ = false;
};

// Gives `from` in `folder` the name `to` unless something carries it
// already (file_exists then), also where the file system cannot refuse to
// replace within a rename.
std::error_code RenameNoReplace(int folder, const std::string& from, const std::string& to);

// Test seam: every file goes through a named temporary, as on a file
// system that has no anonymous files.
void ForceNamedTemporaries(bool force);

}  // namespace zorvek::archiver
