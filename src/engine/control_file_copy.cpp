#include "engine/control_file_copy.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "engine/control_file.h"
#include "platform/file_size.h"
#include "platform/file_start.h"
#include "platform/whole_file.h"

namespace zorvek {

namespace {

// The control file of a package of a few terabytes stays far below this.
constexpr std::size_t kLargestControlFile = 1048576;

// Read without following a link; a file of the largest size or more is
// taken for no control file at all.
std::optional<std::string> ReadControlFile(const Text& path) {
  std::optional<std::string> bytes = platform::ReadFileStart(path, kLargestControlFile);
  if (!bytes || bytes->size() >= kLargestControlFile) return std::nullopt;
  return bytes;
}

// The copy: the control file's path, a line feed, then its bytes.
std::string CopyContent(const Text& controlPath, const std::string& bytes) { return controlPath + "\n" + bytes; }

// The bytes that the copy at `copyPath` holds of `controlPath`, when whole.
std::optional<std::string> CopiedBytes(const Text& controlPath, const Text& copyPath) {
  std::optional<std::string> copy = ReadControlFile(copyPath);
  const std::string head = CopyContent(controlPath, "");
  if (!copy || copy->compare(0, head.size(), head) != 0) return std::nullopt;
  std::string bytes = copy->substr(head.size());
  if (!IsWholeControlFile(bytes)) return std::nullopt;
  return bytes;
}

// A file with holes takes room only where it was written.
bool Matches(const std::string& controlBytes, const Text& packagePath) {
  std::optional<std::uint64_t> recorded = ControlFileRecordedBytes(controlBytes);
  std::optional<std::uint64_t> onDisk = platform::FileSizeOnDisk(packagePath);
  return recorded && onDisk && *recorded <= *onDisk;
}

bool WriteBytes(const Text& path, const std::string& bytes) {
  return platform::WriteWholeFile(
      path, std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()));
}

}  // namespace

bool ControlFileMatchesPackage(const Text& controlPath, const Text& packagePath) {
  std::optional<std::string> bytes = ReadControlFile(controlPath);
  return bytes && Matches(*bytes, packagePath);
}

ControlFileFound KeepControlFileCopy(const Text& controlPath, const Text& packagePath, const Text& copyPath) {
  std::optional<std::string> bytes = ReadControlFile(controlPath);
  if (!bytes) return ControlFileFound::kNone;
  if (bytes->empty()) return ControlFileFound::kEmpty;
  if (!Matches(*bytes, packagePath)) return ControlFileFound::kNotMatchingPackage;
  if (CopiedBytes(controlPath, copyPath) != bytes) WriteBytes(copyPath, CopyContent(controlPath, *bytes));
  return ControlFileFound::kMatchingPackage;
}

bool HasControlFileCopy(const Text& controlPath, const Text& copyPath) {
  return CopiedBytes(controlPath, copyPath).has_value();
}

bool RestoreControlFileCopy(const Text& controlPath, const Text& copyPath) {
  std::optional<std::string> bytes = CopiedBytes(controlPath, copyPath);
  return bytes && WriteBytes(controlPath, *bytes);
}

}  // namespace zorvek
