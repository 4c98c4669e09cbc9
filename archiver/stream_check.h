// The check of a compressed archive's whole stream (tar.gz, tar.xz,
// tar.bz2, tar.zst, ...). Such a check sits at the end of the stream or of
// large blocks of it, far past the entries it covers, and a tar reader
// stops at its end marker, which may come before the stream's end: so the
// verdict comes only once the stream has been decoded to its real end.
// Its state is read without waiting while the extraction goes on; the
// first verdict given stands.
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

  virtual ~StreamCheck() = default;

  // Where the check stands, without waiting.
  State state() const { return state_.load(); }
  // Waits for the end of the check.
  virtual State Wait();
  // Why the check failed (for kFailed).
  std::string error() const;

 protected:
  // Gives the verdict, unless one was given already.
  void End(State state, std::string error);

 private:
  std::atomic<State> state_{State::kRunning};
  mutable std::mutex mutex_;
  std::condition_variable ended_;
  std::string error_;
};

// Reads the archive at a path once more, whole, on a thread of its own,
// and checks its stream: with the archiver's own decoders where they know
// the format, else through libarchive's filters (which check what their
// formats carry as they read; a damaged stream fails its decoding).
class WholeFileCheck : public StreamCheck {
 public:
  // Starts checking the archive at `path` (native).
  explicit WholeFileCheck(std::string path);
  ~WholeFileCheck() override;  // stops a check still running
  WholeFileCheck(const WholeFileCheck&) = delete;
  WholeFileCheck& operator=(const WholeFileCheck&) = delete;

 private:
  void Run();

  std::string path_;
  std::atomic<bool> stopping_{false};
  std::thread thread_;
};

}  // namespace zorvek::archiver
