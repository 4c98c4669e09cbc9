#include "archiver/entry_kind.h"

namespace zorvek::archiver {

bool IsCountedFile(archive_entry* entry) {
  return archive_entry_filetype(entry) == AE_IFREG && archive_entry_size_is_set(entry) &&
         archive_entry_size(entry) > 0;
}

bool IsPlainFile(archive_entry* entry) {
  return archive_entry_filetype(entry) == AE_IFREG && archive_entry_hardlink(entry) == nullptr &&
         archive_entry_hardlink_utf8(entry) == nullptr;
}

bool IsLink(archive_entry* entry) {
  return archive_entry_filetype(entry) == AE_IFLNK || archive_entry_hardlink(entry) != nullptr ||
         archive_entry_hardlink_utf8(entry) != nullptr;
}

void TakeHardLinkWithDataAsFile(archive_entry* entry) {
  if (archive_entry_hardlink(entry) == nullptr || !archive_entry_size_is_set(entry) || archive_entry_size(entry) <= 0) {
    return;
  }
  archive_entry_set_hardlink(entry, nullptr);
  archive_entry_set_filetype(entry, AE_IFREG);
}

std::optional<std::int64_t> SizeOf(archive_entry* entry) {
  if (!archive_entry_size_is_set(entry)) return std::nullopt;
  return archive_entry_size(entry);
}

std::optional<timespec> ModifiedOf(archive_entry* entry) {
  if (!archive_entry_mtime_is_set(entry)) return std::nullopt;
  return timespec{archive_entry_mtime(entry), archive_entry_mtime_nsec(entry)};
}

}  // namespace zorvek::archiver
