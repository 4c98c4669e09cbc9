// A symbolic or hard link made beside its destination under a temporary
// name and given the destination's name only once it stands, as files are:
// a link that the file system cannot make (exFAT and FAT have none) costs
// what stands at that name nothing, and the failure says why.
#pragma once

#include <time.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <system_error>

#include "archiver/staged_file.h"

namespace zorvek::archiver {

class StagedLink {
 public:
  // A symbolic link to `target` in `folder`, of the time `modified` where
  // given.
  static std::unique_ptr<StagedLink> Symbolic(std::shared_ptr<StagingFolder> folder, const std::string& target,
                                              std::optional<timespec> modified, std::error_code& error);
  // A hard link in `folder` to `target` below `root`, reached without a
  // link on the way (a symbolic link there is linked itself, not followed).
  static std::unique_ptr<StagedLink> Hard(std::shared_ptr<StagingFolder> folder, const std::filesystem::path& root,
                                          const std::filesystem::path& target, std::error_code& error);
  ~StagedLink();  // removes the link unless it was placed
  StagedLink(const StagedLink&) = delete;
  StagedLink& operator=(const StagedLink&) = delete;

  // Gives the link the name `name` in its folder; file_exists when
  // something carries that name already (it is left alone).
  std::error_code PlaceNew(const std::string& name);
  // Gives the link the name `name` in place of what stands there.
  std::error_code Replace(const std::string& name);

 private:
  StagedLink(std::shared_ptr<StagingFolder> folder, std::string temporaryName)
      : folder_(std::move(folder)), temporaryName_(std::move(temporaryName)) {}

  std::shared_ptr<StagingFolder> folder_;
  std::string temporaryName_;
  bool placed_ = false;
};

}  // namespace zorvek::archiver
