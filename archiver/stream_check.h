// The check of a compressed archive's whole stream (tar.gz, tar.xz,
// tar.bz2, tar.zst, ...), made on a thread of its own beside the
// extraction. Such a check sits at the end of the stream or of large blocks
// of it, far past the entries it covers, and a tar reader stops at its end
// marker, which may come before the stream's end: so the archive is read
// here once more, through every filter to the stream's real end. libarchive
// verifies the checks of xz, bzip2 and zstd itself as it reads (a damaged
// lzma stream fails its decoding), but not gzip's CRC-32 and length: those
// are checked here with zlib, every member.
#pragma once

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

namespace zorvek::archiver {

class StreamCheck {
 public:
  enum class State { kRunning, kPassed, kFailed };

  // Starts checking the archive at `path` (native).
  explicit StreamCheck(std::string path);
  ~StreamCheck();  // stops a check still running
  StreamCheck(const StreamCheck&) = delete;
  StreamCheck& operator=(const StreamCheck&) = delete;

  // Where the check stands, without waiting.
  State state() const { return state_.load(); }
  // Waits for the end of the check.
  State Wait();
  // Why the check failed (for kFailed).
  std::string error() const;

 private:
  void Run();
  void End(State state, std::string error);

  std::string path_;
  std::atomic<State> state_{State::kRunning};
  std::atomic<bool> stopping_{false};
  mutable std::mutex mutex_;
  std::condition_variable ended_;
  std::string error_;
  std::thread thread_;
};

}  // namespace zorvek::archiver
