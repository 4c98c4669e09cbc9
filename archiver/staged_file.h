// A file written under a temporary name beside its destination and renamed
// over it only once all its data is written and the file closed without
// error. A failed or abandoned file is removed: no partial file ever
// carries the destination's name, and a file that stood there before stays
// as it was until the new one is complete. A temporary that a killed
// process left behind is removed by the next extraction into its folder.
#pragma once

#include <sys/stat.h>
#include <sys/types.h>
#include <time.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <system_error>

namespace zorvek::archiver {

class StagedFile {
 public:
  // Opens a new temporary file in the folder of `relative` below `root`,
  // making the folders on the way. Neither a folder on the way nor the
  // file itself is ever reached through a symbolic link.
  static std::unique_ptr<StagedFile> Create(const std::filesystem::path& root, const std::filesystem::path& relative,
                                            mode_t mode, std::error_code& error);
  ~StagedFile();  // removes the temporary file unless it was renamed
  StagedFile(const StagedFile&) = delete;
  StagedFile& operator=(const StagedFile&) = delete;

  std::error_code Write(const void* data, std::size_t size, std::int64_t offset);

  // Ends the data: extends the file to `size` when given (a sparse tail),
  // sets the modification time when given, flushes the data to the disk
  // when a file already carries the destination name, and closes it. A
  // failure to extend, flush or close is the file's; the time is set where
  // it can be.
  std::error_code Close(std::optional<std::int64_t> size, std::optional<timespec> modified);

  // Puts the closed file in place of whatever carries its destination name.
  std::error_code RenameOver();

  // Removes the temporaries that no running extraction holds from the
  // folder `folder` below `root`, reached without following a link; files
  // of other names, and other kinds of file, are never touched.
  static void RemoveStale(const std::filesystem::path& root, const std::filesystem::path& folder);

 private:
  StagedFile(int folder, int file, std::string temporaryName, std::string finalName);

  int folder_;
  int file_;
  std::string temporaryName_;
  std::string finalName_;
  bool placed_ = false;
};

}  // namespace zorvek::archiver
