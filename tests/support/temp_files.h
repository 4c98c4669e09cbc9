// Files for tests: a throw-away folder and whole-file reads and writes.
// Header-only, so that test programs built without the support library
// (the archiver's) share it too.
#pragma once

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <system_error>

namespace zorvek::test {

// A fresh folder (ASCII path) under the system's temporary folder, removed
// with everything in it at the end.
class TempFolder {
 public:
  TempFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "zorvek-test-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed for " + pattern);
    path_ = pattern;
    text_ = pattern + "/";
  }
  ~TempFolder() {
    std::error_code error;
    std::filesystem::remove_all(path_, error);
  }
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  // The folder, for joining with "/".
  const std::filesystem::path& path() const { return path_; }
  // The same folder as text with a trailing "/", for appending names.
  const std::string& Path() const { return text_; }

 private:
  std::filesystem::path path_;
  std::string text_;
};

// Writes `content` to `path`, making the folders on the way.
inline void WriteFile(const std::filesystem::path& path, const std::string& content) {
  if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << content;
}

// The whole file; empty when it cannot be read.
inline std::string ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream content;
  content << in.rdbuf();
  return content.str();
}

}  // namespace zorvek::test
