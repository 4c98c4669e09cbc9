/*
 * Finds well-known folders from environment variables, the password database, the xdg-user-dirs
 * file and /proc/self/exe. Each result is given a trailing slash, and only the GBK forms are
 * converted from the native name.
 */
#include "platform/paths.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "platform/native_text.h"

namespace zorvek::platform {

std::string WithSlash(std::string folder) {
  if (folder.empty() || folder.back() != '/') folder.push_back('/');
  return folder;
}

namespace {

std::string HomeFolder() {
  // An empty HOME counts as unset. If the password database has no entry either, /tmp is used.
  if (const char* home = std::getenv("HOME"); home && *home) return home;
  if (const passwd* pw = getpwuid(getuid()); pw && pw->pw_dir) return pw->pw_dir;
  return "/tmp";
}

std::string ConfigFolder() {
  const char* xdg = std::getenv("XDG_CONFIG_HOME");
  // A relative XDG_CONFIG_HOME is ignored, as the XDG spec requires absolute paths.
  return (xdg && *xdg == '/') ? std::string(xdg) : HomeFolder() + "/.config";
}

// The XDG_DOWNLOAD_DIR line of user-dirs.dirs: XDG_DOWNLOAD_DIR="$HOME/下载"
// (the file allows only "$HOME/..." and absolute paths); empty when absent.
std::string DownloadFolderOfUserDirs() {
  constexpr std::string_view kKey = "XDG_DOWNLOAD_DIR=\"";
  std::ifstream file(ConfigFolder() + "/user-dirs.dirs");
  std::string line;
  while (std::getline(file, line)) {
    // Only lines that begin exactly with the key match; lines with leading blanks are skipped.
    if (line.compare(0, kKey.size(), kKey) != 0) continue;
    std::string value = line.substr(kKey.size());
    std::size_t end = value.find('"');
    // A value with no closing quote gives no folder.
    if (end == std::string::npos) return {};
    value.resize(end);
    // "$HOME/下载" becomes the home folder followed by "/下载".
    if (value.compare(0, 5, "$HOME") == 0) return HomeFolder() + value.substr(5);
    return value.empty() || value.front() != '/' ? std::string() : value;
  }
  return {};
}

}  // namespace

std::string NativeHomeFolder() { return WithSlash(HomeFolder()); }

std::string ProgramFolder() { return GbkFromNative(NativeProgramFolder()); }

std::string NativeProgramFolder() {
  std::error_code error;
  std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", error);
  // If the link cannot be read, the current folder stands in as "./".
  if (error) return "./";
  return WithSlash(exe.parent_path().string());
}

std::string AppDataFolder() {
  const char* xdg = std::getenv("XDG_DATA_HOME");
  std::string folder = (xdg && *xdg == '/') ? std::string(xdg) : HomeFolder() + "/.local/share";
  // The folder is built in UTF-8 first; the GBK conversion then turns characters it cannot
  // represent into "?".
  return GbkFromNative(WithSlash(folder));
}

std::vector<std::string> NativeUserDownloadFolders() {
  std::vector<std::string> folders;
  std::string named;
  if (const char* xdg = std::getenv("XDG_DOWNLOAD_DIR"); xdg && *xdg == '/') named = xdg;
  if (named.empty()) named = DownloadFolderOfUserDirs();
  if (!named.empty()) folders.push_back(WithSlash(named));
  // ~/Downloads always comes last, even when it is the same folder as the one named before it.
  folders.push_back(WithSlash(HomeFolder() + "/Downloads"));
  return folders;
}

}  // namespace zorvek::platform
