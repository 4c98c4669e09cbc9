#include "engine/control_file_copy.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>

#include "engine/control_file.h"
#include "platform/file_data.h"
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

Text PackageOfControlFile(const Text& controlPath) {
  const std::string_view suffix = kEngineControlSuffix;
  if (!controlPath.ends_with(suffix)) return {};
  return controlPath.substr(0, controlPath.size() - suffix.size());
}

// Which parts the package at `packagePath` holds: those that lie wholly in
// its data, where its file system says where that lies. Where it does not,
// only the room the package takes is known: then it holds all that the
// control file records (`recorded` bytes) when it takes that much room,
// and nothing otherwise. A package that cannot be read holds nothing.
PartTest PartsHeldBy(const Text& packagePath, std::uint64_t recorded) {
  std::optional<platform::FileData> data = platform::ReadFileData(packagePath);
  if (!data) return [](std::uint64_t, std::uint64_t) { return false; };
  if (!data->placesKnown) {
    const bool all = recorded <= data->allocated;
    return [all](std::uint64_t, std::uint64_t) { return all; };
  }
  return [data = std::move(*data)](std::uint64_t offset, std::uint64_t length) { return data.Holds(offset, length); };
}

// The control file without the parts that the package does not hold;
// empty when it is not whole.
std::optional<std::string> KeptByPackage(const std::string& controlBytes, const Text& packagePath) {
  std::optional<std::uint64_t> recorded = ControlFileRecordedBytes(controlBytes);
  if (!recorded) return std::nullopt;
  return ControlFileKeeping(controlBytes, PartsHeldBy(packagePath, *recorded));
}

// Every part that the control file records as written lies in the package's
// data (a file with holes holds data only where it was written), so the
// engine resumes it to the same bytes.
bool Matches(const std::string& controlBytes, const Text& packagePath) {
  return KeptByPackage(controlBytes, packagePath) == controlBytes;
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
  std::optional<std::string> copied = CopiedBytes(controlPath, copyPath);
  std::optional<std::string> bytes = copied ? copied : ReadControlFile(controlPath);
  std::optional<std::string> kept = bytes ? KeptByPackage(*bytes, PackageOfControlFile(controlPath)) : std::nullopt;
  if (!kept) return false;
  // The control file itself, where it already records no more than the
  // package holds, is left as it stands.
  return (!copied && kept == bytes) || WriteBytes(controlPath, *kept);
}

}  // namespace zorvek
