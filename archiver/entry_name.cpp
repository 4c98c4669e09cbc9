#include "archiver/entry_name.h"

namespace zorvek::archiver {

namespace {

std::string Hex(const std::string& bytes) {
  static const char kDigits[] = "0123456789ABCDEF";
  std::string hex;
  for (unsigned char byte : bytes) {
    hex.push_back(kDigits[byte >> 4]);
    hex.push_back(kDigits[byte & 0x0F]);
  }
  return hex;
}

bool IsZip(archive* reader) { return (archive_format(reader) & ARCHIVE_FORMAT_BASE_MASK) == ARCHIVE_FORMAT_ZIP; }

}  // namespace

std::optional<std::string> DecodedEntryName(archive_entry* entry) {
  const char* name = archive_entry_pathname_utf8(entry);
  if (name == nullptr) return std::nullopt;
  return std::string(name);
}

std::string RawEntryNameHex(archive* reader, archive_entry* entry, ZipHeaderNames& zipNames, std::size_t index) {
  // libarchive gives zip names back only converted: the headers are read
  // for them. Formats without a name encoding of their own (tar) keep the
  // bytes read.
  if (IsZip(reader)) {
    if (std::optional<std::string> bytes = zipNames.Name(index)) return Hex(*bytes);
  }
  const char* raw = archive_entry_pathname(entry);
  return raw != nullptr ? Hex(raw) : "?";
}

}  // namespace zorvek::archiver
