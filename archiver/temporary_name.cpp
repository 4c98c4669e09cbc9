#include "archiver/temporary_name.h"

#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <fstream>
#include <mutex>
#include <optional>
#include <sstream>
#include <vector>

namespace zorvek::archiver {

namespace {

constexpr std::string_view kPrefix = ".extracting-";

std::string FirstLine(const std::string& path) {
  std::ifstream file(path);
  std::string line;
  std::getline(file, line);
  return line;
}

// Lower-case hexadecimal, as the boot id and the counter are written.
bool IsHex(std::string_view text) {
  return !text.empty() && text.find_first_not_of("0123456789abcdef") == std::string_view::npos;
}

// The 32 hexadecimal digits of a machine or boot id.
bool IsId(std::string_view text) { return text.size() == 32 && IsHex(text); }

// The id in the first line of `path` without its dashes; empty when the
// file holds no id.
std::string IdIn(const std::string& path) {
  std::string id;
  for (char c : FirstLine(path)) {
    if (c != '-') id.push_back(c);
  }
  return IsId(id) ? id : "";
}

std::string BootId() { return IdIn("/proc/sys/kernel/random/boot_id"); }

std::string MachineId() {
  std::string id = IdIn("/etc/machine-id");
  return id.empty() ? IdIn("/var/lib/dbus/machine-id") : id;
}

// Written for a machine without an id: no machine's id reads so.
constexpr std::string_view kUnknownMachine = "00000000000000000000000000000000";

// The number in "pid:[4026531836]".
std::string PidNamespace() {
  char target[64] = {};
  ssize_t size = ::readlink("/proc/self/ns/pid", target, sizeof target - 1);
  std::string text(target, size > 0 ? static_cast<std::size_t>(size) : 0);
  std::size_t open = text.find('['), close = text.find(']');
  return open == std::string::npos || close == std::string::npos ? "" : text.substr(open + 1, close - open - 1);
}

// The start time of process `pid` in clock ticks since boot (field 22 of
// its stat line); empty when no such process runs.
std::string StartTime(pid_t pid) {
  std::string line = FirstLine("/proc/" + std::to_string(pid) + "/stat");
  std::size_t end = line.rfind(')');
  if (end == std::string::npos) return "";
  std::istringstream fields(line.substr(end + 2));
  std::string field;
  for (int i = 3; i <= 22 && fields >> field; ++i) {
    if (i == 22) return field;
  }
  return "";
}

bool IsDecimal(std::string_view text) {
  return !text.empty() && text.find_first_not_of("0123456789") == std::string_view::npos;
}

struct Maker {
  std::string machine;
  std::string boot;
  std::string pidNamespace;
  pid_t pid = 0;
  std::string start;
};

// This process, known again after a fork (a child is another maker).
Maker ThisProcess() {
  static std::mutex guard;
  static Maker maker;
  std::lock_guard<std::mutex> lock(guard);
  if (maker.pid != ::getpid()) maker = Maker{MachineId(), BootId(), PidNamespace(), ::getpid(), StartTime(::getpid())};
  return maker;
}

std::vector<std::string_view> Split(std::string_view text, char separator) {
  std::vector<std::string_view> parts;
  for (std::size_t start = 0;;) {
    std::size_t end = text.find(separator, start);
    parts.push_back(text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
    if (end == std::string_view::npos) return parts;
    start = end + 1;
  }
}

}  // namespace

std::string NewTemporaryName() {
  static std::atomic<unsigned> counter{0};
  Maker maker = ThisProcess();
  char count[16];
  std::snprintf(count, sizeof count, "%x", counter.fetch_add(1));
  std::string machine = maker.machine.empty() ? std::string(kUnknownMachine) : maker.machine;
  return std::string(kPrefix) + machine + "." + maker.boot + "." + maker.pidNamespace + "." +
         std::to_string(maker.pid) + "." + maker.start + "." + count;
}

bool NamesTemporaryOfAGoneProcess(std::string_view name) {
  if (name.substr(0, kPrefix.size()) != kPrefix) return false;
  std::vector<std::string_view> parts = Split(name.substr(kPrefix.size()), '.');
  if (parts.size() != 6) return false;
  // Machine id, boot id, namespace, process id, start time, counter.
  if (!IsId(parts[0]) || !IsId(parts[1]) || !IsDecimal(parts[2]) || !IsDecimal(parts[3]) || !IsDecimal(parts[4]) ||
      !IsHex(parts[5])) {
    return false;
  }
  Maker self = ThisProcess();
  if (self.boot.empty()) return false;
  // No process of an earlier boot of this machine runs. Another machine's
  // (on a shared folder) may well run.
  if (parts[1] != self.boot) return !self.machine.empty() && parts[0] == self.machine;
  // Without a namespace or a start time of its own, this process cannot
  // tell whether another one of this boot is gone.
  if (self.pidNamespace.empty() || self.start.empty() || parts[2] != self.pidNamespace) return false;
  if (parts[3].size() > 9) return false;
  pid_t pid = static_cast<pid_t>(std::stol(std::string(parts[3])));
  return StartTime(pid) != parts[4];
}

}  // namespace zorvek::archiver
