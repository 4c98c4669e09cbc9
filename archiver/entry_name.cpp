#include "archiver/entry_name.h"

#include "archiver/archive_reader.h"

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

// ISO-8859-1 maps every byte to the character of the same number, so a name
// read in it and written back from UTF-8 gives the bytes of the archive.
std::string BytesFromLatin1(const std::string& utf8) {
  std::string bytes;
  for (std::size_t i = 0; i < utf8.size(); ++i) {
    unsigned char lead = static_cast<unsigned char>(utf8[i]);
    if (lead >= 0xC0 && i + 1 < utf8.size()) {
      bytes.push_back(static_cast<char>(((lead & 0x1F) << 6) | (static_cast<unsigned char>(utf8[++i]) & 0x3F)));
    } else {
      bytes.push_back(static_cast<char>(lead));
    }
  }
  return bytes;
}

// A zip name that the code page refused is read once more in ISO-8859-1:
// the archive is walked again up to the entry, headers only.
std::optional<std::string> ZipNameBytes(const std::string& archivePath, const std::string& password,
                                        std::size_t index) {
  std::string error;
  Reader reader = OpenReader(archivePath, password, error, "ISO-8859-1");
  if (!reader) return std::nullopt;
  archive_entry* entry = nullptr;
  for (std::size_t n = 0; n <= index; ++n) {
    if (archive_read_next_header(reader.get(), &entry) < ARCHIVE_WARN) return std::nullopt;
  }
  const char* name = archive_entry_pathname_utf8(entry);
  if (name == nullptr) return std::nullopt;
  return BytesFromLatin1(name);
}

}  // namespace

std::optional<std::string> DecodedEntryName(archive_entry* entry) {
  const char* name = archive_entry_pathname_utf8(entry);
  if (name == nullptr) return std::nullopt;
  return std::string(name);
}

std::string RawEntryNameHex(archive_entry* entry, const std::string& archivePath, const std::string& password,
                            std::size_t index) {
  // Formats without a name encoding of their own (tar) keep the bytes read.
  if (const char* raw = archive_entry_pathname(entry)) return Hex(raw);
  std::optional<std::string> bytes = ZipNameBytes(archivePath, password, index);
  return bytes ? Hex(*bytes) : "?";
}

}  // namespace zorvek::archiver
