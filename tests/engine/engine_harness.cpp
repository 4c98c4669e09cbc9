/*
 * Provides helpers for tests that run the real engine. `UnpackEngine` writes the embedded zip and
 * extracts it beside the engine. `ResolveNamesOnLoopbackOnly` points name lookups at a loopback
 * DNS address. The process helpers scan /proc to find processes by resolved executable path, sum
 * CPU time, list zombie children of the test, and wait for or kill the engine processes.
 * `ListeningAddresses` joins a process's socket inodes from its fd links with the listen-state
 * rows of /proc/net/tcp and tcp6.
 */
#include "engine_harness.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <thread>

#include "engine/engine_archive.h"
#include "platform/zip_extract.h"
#include "support/child_wait.h"
#include "support/fake_dns_server.h"
#include "support/process_stat.h"

namespace zorvek::test {

namespace fs = std::filesystem;

std::string UnpackEngine(const std::string& folder) {
  auto payload = EmbeddedPayload(Aria2ZipX64);
  WriteFile(folder + "Aria2.zip", std::string(payload.begin(), payload.end()));
  platform::ExtractZipArchive(folder + "Aria2.zip", folder);
  return folder + "aria2c";
}

void ResolveNamesOnLoopbackOnly(const std::string& folder) {
  // The leading newline matters because the shipped configuration ends without a line break;
  // without it the option would be glued onto the tracker line.
  std::ofstream(folder + "aria2.conf", std::ios::app) << "\nasync-dns-server=" << kLoopbackDnsAddress << "\n";
}

namespace {

bool Alive(pid_t pid) {
  char state = ReadProcessStat(pid).state;
  // States 0, 'Z' (zombie) and 'X' (dead) all count as not running.
  return state != 0 && state != 'Z' && state != 'X';
}

std::set<std::string> SocketInodes(pid_t pid) {
  std::set<std::string> inodes;
  std::error_code error;
  for (const auto& entry : fs::directory_iterator("/proc/" + std::to_string(pid) + "/fd", error)) {
    std::string target = fs::read_symlink(entry.path(), error).string();
    // A link such as "socket:[12345]" leaves "12345", dropping the 8-character prefix and the
    // closing bracket.
    if (target.rfind("socket:[", 0) == 0) inodes.insert(target.substr(8, target.size() - 9));
  }
  return inodes;
}

// "0100007F:1B5E" or the 32-digit IPv6 form, as /proc/net writes it.
std::string AddressText(const std::string& hex, bool v6) {
  unsigned char bytes[16] = {};
  std::size_t count = v6 ? 16 : 4;
  // The kernel prints each 32-bit word in host order.
  for (std::size_t word = 0; word < count / 4; ++word) {
    // Each 8-digit word is parsed and copied in host byte order. On a little-endian machine
    // "0100007F" becomes the bytes 7F 00 00 01, which print as 127.0.0.1.
    std::uint32_t value = static_cast<std::uint32_t>(std::stoul(hex.substr(word * 8, 8), nullptr, 16));
    std::memcpy(bytes + word * 4, &value, 4);
  }
  char text[INET6_ADDRSTRLEN] = {};
  inet_ntop(v6 ? AF_INET6 : AF_INET, bytes, text, sizeof text);
  return text;
}

void CollectListeners(const std::string& table, bool v6, const std::set<std::string>& inodes,
                      std::vector<std::string>& out) {
  std::istringstream lines(ReadFile(table));
  std::string line;
  std::getline(lines, line);  // column titles
  while (std::getline(lines, line)) {
    std::istringstream fields(line);
    std::string slot, local, remote, state, queues, timer, retransmits, uid, timeout, inode;
    fields >> slot >> local >> remote >> state >> queues >> timer >> retransmits >> uid >> timeout >> inode;
    // "0A" is the kernel's listen state; the local field's port after the colon is dropped,
    // leaving only the address.
    if (state == "0A" && inodes.count(inode)) out.push_back(AddressText(local.substr(0, local.find(':')), v6));
  }
}

}  // namespace

std::vector<pid_t> ProcessesRunning(const std::string& exePath) {
  std::vector<pid_t> pids;
  std::error_code error;
  // The path is resolved because each /proc/<pid>/exe link points at a resolved path, so a
  // symlinked or relative path would never match otherwise.
  std::string wanted = fs::weakly_canonical(exePath, error).string();
  for (const auto& entry : fs::directory_iterator("/proc", error)) {
    std::string name = entry.path().filename().string();
    // Only numeric /proc entries are processes.
    if (name.find_first_not_of("0123456789") != std::string::npos) continue;
    std::error_code linkError;
    fs::path exe = fs::read_symlink(entry.path() / "exe", linkError);
    pid_t pid = std::atoi(name.c_str());
    if (!linkError && exe.string() == wanted && Alive(pid)) pids.push_back(pid);
  }
  return pids;
}

double CpuSeconds(pid_t pid) {
  ProcessStat stat = ReadProcessStat(pid);
  // Kernel ticks are turned into seconds by dividing by the ticks per second from sysconf.
  return static_cast<double>(stat.userTicks + stat.systemTicks) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

std::vector<pid_t> ZombieChildren() {
  std::vector<pid_t> zombies;
  std::error_code error;
  for (const auto& entry : fs::directory_iterator("/proc", error)) {
    std::string name = entry.path().filename().string();
    if (name.find_first_not_of("0123456789") != std::string::npos) continue;
    pid_t pid = std::atoi(name.c_str());
    ProcessStat stat = ReadProcessStat(pid);
    // Only zombies whose parent is this test process are collected.
    if (stat.parent == getpid() && stat.state == 'Z') zombies.push_back(pid);
  }
  return zombies;
}

bool WaitForProcessesRunning(const std::string& exePath, const std::vector<pid_t>& pids,
                             std::chrono::milliseconds timeout) {
  auto deadline = std::chrono::steady_clock::now() + timeout;
  // The list must equal `pids` exactly, in /proc order, so an empty list waits for every matching
  // process to end; it polls every 50 ms until the deadline.
  while (ProcessesRunning(exePath) != pids) {
    if (std::chrono::steady_clock::now() >= deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return true;
}

void KillProcessesRunning(const std::string& exePath) {
  for (pid_t pid : ProcessesRunning(exePath)) {
    kill(pid, SIGKILL);
    // Each killed process is waited on for up to five seconds, so that it is gone before the next
    // check.
    WaitForEnd(pid, std::chrono::seconds(5));
  }
}

std::vector<std::string> ListeningAddresses(pid_t pid) {
  std::set<std::string> inodes = SocketInodes(pid);
  std::vector<std::string> addresses;
  // IPv4 listeners come first, then IPv6 ones.
  CollectListeners("/proc/net/tcp", false, inodes, addresses);
  CollectListeners("/proc/net/tcp6", true, inodes, addresses);
  return addresses;
}

}  // namespace zorvek::test
