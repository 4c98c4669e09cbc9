#include "archiver/entry_refusal.h"

#include <sys/stat.h>

#include "archiver/entry_path.h"
#include "archiver/special_file.h"
#include "platform/native_text.h"

namespace zorvek::archiver {

namespace fs = std::filesystem;

namespace {

std::string Gbk(std::string_view utf8) { return platform::GbkFromNative(utf8); }

// A symbolic link to `target` at `relative` resolves inside the folder,
// also through the links already on disk.
bool SymlinkStaysInside(const fs::path& root, const fs::path& relative, const std::string& target) {
  return LinkStaysInside(relative, target) && ResolvesInsideOnDisk(root, relative.parent_path() / target);
}

std::string ThroughLinkRefusal(const std::string& name, const fs::path& link) {
  return Gbk(name) + " : Cannot extract through symlink " + Gbk(link.string());
}

}  // namespace

EntryPlace PlaceOfEntry(const fs::path& root, const std::string& name,
                        const std::function<bool(const fs::path&)>& reachedWithoutLinks) {
  std::optional<fs::path> relative = SafeEntryPath(name);
  if (!relative) return {{}, "Dangerous path refused : " + Gbk(name)};
  if (*relative == ".") return {*relative, std::nullopt};
  if (reachedWithoutLinks(relative->parent_path())) return {*relative, std::nullopt};
  if (std::optional<fs::path> link = FirstLinkOnTheWay(root, *relative)) return {{}, ThroughLinkRefusal(name, *link)};
  return {*relative, std::nullopt};
}

HardLinkTarget TargetOfHardLink(const fs::path& root, archive_entry* entry, const std::string& name) {
  const char* hardlink = archive_entry_hardlink_utf8(entry);
  if (!hardlink) return {};
  std::optional<fs::path> target = SafeEntryPath(hardlink);
  if (!target || *target == ".") return {std::nullopt, LinkRefusal(name, hardlink)};
  OnDisk linked = LookUpWithoutLinks(root, *target);
  if (linked.linkOnTheWay) return {std::nullopt, ThroughLinkRefusal(name, *linked.linkOnTheWay)};
  archive_entry_set_hardlink_utf8(entry, (root / *target).c_str());
  return {linked, std::nullopt};
}

std::optional<std::string> SpecialFileRefusal(archive_entry* entry, const std::optional<OnDisk>& linked,
                                              const std::string& name) {
  const char* kind = SpecialFileKind(archive_entry_filetype(entry));
  if (kind == nullptr && linked && linked->exists) kind = SpecialFileKind(linked->mode);
  if (kind == nullptr) return std::nullopt;
  return Gbk(name) + " : Special file refused (" + kind + ")";
}

std::optional<std::string> LinkLeadingOutRefusal(const fs::path& root, archive_entry* entry,
                                                 const std::optional<OnDisk>& linked, const fs::path& relative,
                                                 const std::string& name) {
  const char* symlink = archive_entry_symlink_utf8(entry);
  if (archive_entry_filetype(entry) == AE_IFLNK && (symlink == nullptr || !SymlinkStaysInside(root, relative, symlink))) {
    return LinkRefusal(name, symlink ? symlink : "");
  }
  if (linked && linked->exists && S_ISLNK(linked->mode) &&
      !SymlinkStaysInside(root, relative, linked->symlinkTarget.string())) {
    return LinkRefusal(name, linked->symlinkTarget.string());
  }
  return std::nullopt;
}

std::string LinkRefusal(const std::string& name, const std::string& target) {
  return "Dangerous link path was ignored : " + Gbk(name) + " -> " + Gbk(target);
}

}  // namespace zorvek::archiver
