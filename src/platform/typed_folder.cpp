#include "platform/typed_folder.h"

#include <optional>

#include "platform/native_text.h"
#include "platform/paths.h"

namespace zorvek::platform {

namespace {

bool StartsAtHome(std::string_view text) { return text == "~" || text.starts_with("~/"); }

TypedFolder Refused(TypedFolderFault fault) { return {.fault = fault, .folder = {}}; }

}  // namespace

// The first byte of a GBK text is never a trail byte, and "/" never is one,
// so "~" and "/" are found by bytes; "\" is the trail byte of some GBK
// characters (運 is DF 5C), so it is looked for in the OS's form.
TypedFolder FolderOfTypedText(std::string_view gbkText) {
  std::string folder(gbkText);
  if (StartsAtHome(gbkText)) {
    std::optional<std::string> home = ExactGbkFromNative(NativeHomeFolder());
    if (!home) return Refused(TypedFolderFault::kHomeUnnamable);
    folder = *home + std::string(gbkText.substr(gbkText.size() > 1 ? 2 : 1));
  }
  if (NativeFromGbk(folder).find('\\') != std::string::npos) return Refused(TypedFolderFault::kBackslash);
  if (folder.empty() || folder.front() != '/') return Refused(TypedFolderFault::kNotAbsolute);
  return {.fault = TypedFolderFault::kNone, .folder = WithSlash(folder)};
}

}  // namespace zorvek::platform
