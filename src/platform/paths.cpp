#include "platform/paths.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

#include "platform/native_text.h"

namespace zorvek::platform {

namespace {

std::string WithSlash(std::string folder) {
  if (folder.empty() || folder.back() != '/') folder.push_back('/');
  return folder;
}

std::string HomeFolder() {
  if (const char* home = std::getenv("HOME"); home && *home) return home;
  if (const passwd* pw = getpwuid(getuid()); pw && pw->pw_dir) return pw->pw_dir;
  return "/tmp";
}

}  // namespace

std::string ProgramFolder() {
  std::error_code error;
  std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", error);
  if (error) return "./";
  return GbkFromNative(WithSlash(exe.parent_path().string()));
}

std::string AppDataFolder() {
  const char* xdg = std::getenv("XDG_DATA_HOME");
  std::string folder = (xdg && *xdg == '/') ? std::string(xdg) : HomeFolder() + "/.local/share";
  return GbkFromNative(WithSlash(folder));
}

}  // namespace zorvek::platform
