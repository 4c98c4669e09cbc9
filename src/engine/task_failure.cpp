#include "engine/task_failure.h"

#include <cstdlib>

namespace zorvek {

namespace {

// The engine's exit codes for a time-out, a network problem, a name that did
// not resolve and a share that answered 502, 503 or 504.
constexpr long long kTimeOut = 2;
constexpr long long kNetworkProblem = 6;
constexpr long long kNameResolution = 19;
constexpr long long kServiceUnavailable = 29;
// Any other unsuccessful HTTP status: its number follows "status=".
constexpr long long kHttpError = 22;
constexpr long long kUnknown = 1;
// Disk and file errors of this machine, which no answer of the share mends:
// a full disk, a file that exists, cannot be renamed, opened, created,
// written or read, a folder that cannot be made.
constexpr long long kLocalFileErrors[] = {9, 13, 14, 15, 16, 17, 18};
// The share answered a resumed request with the whole file: it no longer
// resumes, and asking again gets the same answer.
constexpr long long kResumeRefused = 8;

// The engine's words when every connection of a task has given up. In the
// middle of a download they stand beside the code of whatever happened
// last (22 for a 429, 500 or 408 answer, 3 for a 404, 29 for a 503, 1 for a
// refused connection), and only the first request of a task reports its
// answer's status: the share went away, whatever code stands beside them.
constexpr char kEveryConnectionGaveUp[] = "No URI available";

// How the engine words a connection that could not be made or was lost
// (measured with aria2 1.36: "Failed to establish connection, cause:
// Connection refused", "Got EOF from the server.").
constexpr const char* kLostConnectionWords[] = {
    "Failed to establish connection", "Got EOF from the server", "Connection refused",
    "Connection reset",               "Connection closed",       "Timeout",
    "timed out",                      "Network problem",         "Failed to read data",
    "Failed to send data",
};

bool Contains(const Text& text, const char* words) { return text.find(words) != Text::npos; }

bool NamesLostConnection(const Text& message) {
  for (const char* words : kLostConnectionWords) {
    if (Contains(message, words)) return true;
  }
  return false;
}

bool IsLocalFileError(long long errorCode) {
  for (long long local : kLocalFileErrors) {
    if (errorCode == local) return true;
  }
  return false;
}

// 5xx, 408 (request time-out) and 429 (too many requests) pass by themselves.
bool PassingHttpStatus(const Text& message) {
  std::size_t at = message.find("status=");
  if (at == Text::npos) return false;
  long status = std::strtol(message.c_str() + at + 7, nullptr, 10);
  return (status >= 500 && status <= 599) || status == 408 || status == 429;
}

}  // namespace

TaskFailure ClassifyTaskFailure(long long errorCode, const Text& errorMessage) {
  if (Contains(errorMessage, kEveryConnectionGaveUp)) {
    return IsLocalFileError(errorCode) || errorCode == kResumeRefused ? TaskFailure::kFinal : TaskFailure::kShareGone;
  }
  switch (errorCode) {
    case kTimeOut:
    case kNetworkProblem:
    case kNameResolution:
    case kServiceUnavailable:
      return TaskFailure::kShareGone;
    case kHttpError:
      return PassingHttpStatus(errorMessage) ? TaskFailure::kShareGone : TaskFailure::kFinal;
    case kUnknown:
      return NamesLostConnection(errorMessage) ? TaskFailure::kShareGone : TaskFailure::kFinal;
    default:
      return TaskFailure::kFinal;
  }
}

}  // namespace zorvek
