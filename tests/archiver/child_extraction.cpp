/*
 * Runs one archive extraction in a child process of its own and collects how it ended. The parent
 * flattens a ChildExtraction into eight string arguments. The child rebuilds it from them, may
 * wait for a byte on its standard input, sets its switches and resource limits, extracts, writes
 * the rendered messages to its report descriptor and exits with the outcome as its status.
 * FinishChildExtraction waits up to kChildDeadline and keeps a status only when the child exited
 * by itself.
 */
#include "child_extraction.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <vector>

#include "archiver/archive_extractor.h"
#include "archiver/staged_file.h"

namespace zorvek::archiver {
namespace {

namespace fs = std::filesystem;

// Goes on at every step, or kills its own process once a file is half
// written.
struct ChildObserver : ExtractionObserver {
  explicit ChildObserver(bool killMidFile) : killMidFile(killMidFile) {}
  bool OnEntryBegin(const ExtractProgress&) override { return true; }
  bool OnBlockWritten(const ExtractProgress& progress) override {
    // Only while an entry is partly written, neither empty nor whole; SIGKILL cannot be caught, so
    // nothing tidies up after it.
    if (killMidFile && progress.entryWritten > 0 && progress.entryWritten < progress.entrySize) ::raise(SIGKILL);
    return true;
  }
  bool killMidFile;
};

// An empty string stands for no limit: 4096 travels as "4096" and LimitOf turns it back into 4096,
// while no limit travels as "".
std::string Limit(const std::optional<rlim_t>& limit) { return limit ? std::to_string(*limit) : ""; }
std::optional<rlim_t> LimitOf(const std::string& text) {
  return text.empty() ? std::nullopt : std::optional<rlim_t>(std::stoull(text));
}

// The extraction as the child's arguments, in this order.
std::vector<std::string> Arguments(const ChildExtraction& e) {
  // The positions must match the indexes FromArguments reads, 0 to 7.
  return {e.archive.string(),      e.folder.string(),
          std::to_string(static_cast<int>(e.mode)), Limit(e.fileSizeLimit),
          Limit(e.moreFiles),      e.namedTemporaries ? "1" : "0",
          e.killMidFile ? "1" : "0", e.waitForInput ? "1" : "0"};
}

// at() throws when fewer than eight arguments arrive.
ChildExtraction FromArguments(const std::vector<std::string>& a) {
  ChildExtraction e;
  e.archive = a.at(0);
  e.folder = a.at(1);
  e.mode = static_cast<OverwriteMode>(std::stoi(a.at(2)));
  e.fileSizeLimit = LimitOf(a.at(3));
  e.moreFiles = LimitOf(a.at(4));
  e.namedTemporaries = a.at(5) == "1";
  e.killMidFile = a.at(6) == "1";
  e.waitForInput = a.at(7) == "1";
  return e;
}

void SetLimits(const ChildExtraction& e) {
  if (e.fileSizeLimit) {
    ::signal(SIGXFSZ, SIG_IGN);
    rlimit limits{*e.fileSizeLimit, *e.fileSizeLimit};
    ::setrlimit(RLIMIT_FSIZE, &limits);
  }
  if (e.moreFiles) {
    // Descriptors are numbered from the lowest free one: the highest open
    // one bounds what the process holds.
    rlim_t held = 0;
    for (const auto& item : fs::directory_iterator("/proc/self/fd")) {
      // Each name in /proc/self/fd is an open descriptor's number. With 0, 1, 2 and 5 open, held
      // becomes 6, and moreFiles 3 gives a limit of 9.
      held = std::max<rlim_t>(held, std::stoul(item.path().filename().string()) + 1);
    }
    rlimit files{held + *e.moreFiles, held + *e.moreFiles};
    ::setrlimit(RLIMIT_NOFILE, &files);
  }
}

const test::ChildJob kExtraction("Extraction", [](const std::vector<std::string>& arguments, int report) {
  const ChildExtraction e = FromArguments(arguments);
  char byte = 0;
  // Exit status 98 means the start byte never came, through end of input or a failed read.
  if (e.waitForInput && ::read(STDIN_FILENO, &byte, 1) != 1) return 98;
  ForceNamedTemporaries(e.namedTemporaries);
  // The limits are set only after the wait, so the time spent waiting does not run under them.
  SetLimits(e);
  ExtractCommand command;
  command.archive = e.archive.string();
  command.outputFolder = e.folder.string();
  command.overwrite = e.mode;
  ChildObserver observer(e.killMidFile);
  OutputText output;
  int outcome = static_cast<int>(ExtractArchive(command, observer, output));
  std::string text = output.Render(16384);
  // Exit status 99 tells that the messages could not be reported.
  if (::write(report, text.data(), text.size()) < 0) return 99;
  return outcome;
});

}  // namespace

test::ReportingChild StartChildExtraction(const ChildExtraction& extraction, int input) {
  return test::StartReportingChild(kExtraction, Arguments(extraction), input);
}

ChildOutcome FinishChildExtraction(test::ReportingChild& child) {
  // A pid of zero or less means the child never started; its error text becomes the messages.
  if (child.pid <= 0) return {std::nullopt, child.error};
  test::ChildEnd end = test::FinishChild(child, kChildDeadline);
  ChildOutcome outcome{std::nullopt, end.report};
  // A child killed by a signal, by itself or at the deadline, leaves the outcome empty.
  if (end.status && WIFEXITED(*end.status)) outcome.outcome = WEXITSTATUS(*end.status);
  return outcome;
}

ChildOutcome ExtractInChild(const ChildExtraction& extraction) {
  // No input is passed, so the default of -1 applies.
  test::ReportingChild child = StartChildExtraction(extraction);
  return FinishChildExtraction(child);
}

}  // namespace zorvek::archiver
