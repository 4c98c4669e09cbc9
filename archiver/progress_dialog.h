// The progress dialog shown while an archive is extracted: a standard dialog
// titled "Extracting" with the entry's name, a bar over the uncompressed
// bytes and a cancel button reading "取消". It lets the thread's pending events run while
// the work goes on, so the program's timers keep firing.
#pragma once

#include <chrono>
#include <memory>
#include <string>

class QProgressDialog;

namespace zorvek::archiver {

struct ExtractProgress;

class ExtractProgressDialog {
 public:
  // A shown dialog, or nullptr when this thread runs no widget application.
  static std::unique_ptr<ExtractProgressDialog> Open();
  ~ExtractProgressDialog();

  // Shows the progress and runs pending events, at most every 50 ms.
  void Update(const ExtractProgress& progress);
  bool Canceled() const;

 private:
  ExtractProgressDialog();
  void ProcessEvents();

  std::unique_ptr<QProgressDialog> dialog_;
  std::chrono::steady_clock::time_point lastEvents_{};
  std::string shownName_;
};

}  // namespace zorvek::archiver
