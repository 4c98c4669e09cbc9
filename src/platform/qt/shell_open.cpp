/*
 * Opens a target by starting xdg-open, found by searching PATH, as a child process through a
 * service tests can replace; a detached thread waits for the child so that it does not linger as a
 * zombie.
 */
#include "platform/qt/shell_open.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <sstream>
#include <thread>

#include "platform/process.h"

namespace zorvek::platform {

namespace {

// The opener's full path from PATH; empty when it is not installed.
std::string FindOpener() {
  const char* path = std::getenv("PATH");
  // Without PATH the search covers /usr/bin and /bin only.
  std::istringstream folders(path != nullptr ? path : "/usr/bin:/bin");
  for (std::string folder; std::getline(folders, folder, ':');) {
    std::string candidate = folder + "/xdg-open";
    // An empty PATH entry is skipped, not taken as the current folder; the first executable match
    // wins.
    if (!folder.empty() && access(candidate.c_str(), X_OK) == 0) return candidate;
  }
  return {};
}

class XdgShellOpen : public ShellOpenService {
 public:
  bool Open(std::string_view target) override {
    std::string opener = FindOpener();
    if (target.empty() || opener.empty()) return false;
    SpawnRequest request;
    request.argv = {opener, std::string(target)};
    pid_t pid = SpawnProcess(request);
    if (pid == 0) return false;
    std::thread([pid] { waitpid(pid, nullptr, 0); }).detach();  // the opener exits at once; reap it
    return true;
  }
};

}  // namespace

template <>
ShellOpenService& Seam<ShellOpenService>::Real() {
  static XdgShellOpen service;
  return service;
}

bool ShellOpen(std::string_view target) { return Seam<ShellOpenService>::Get().Open(target); }

}  // namespace zorvek::platform
