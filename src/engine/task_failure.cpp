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

// How the engine words a connection that could not be made or was lost
// (measured with aria2 1.36: "Failed to establish connection, cause:
// Connection refused", "Got EOF from the server."; a transfer cut short and
// then refused or hung up on ends with "No URI available.").
constexpr const char* kLostConnectionWords[] = {
    "Failed to establish connection", "Got EOF from the server", "Connection refused",
    "Connection reset",               "Connection closed",       "Timeout",
    "timed out",                      "Network problem",         "Failed to read data",
    "Failed to send data",            "No URI available",
};

bool Contains(const Text& text, const char* words) { return text.find(words) != Text::npos; }

bool NamesLostConnection(const Text& message) {
  for (const char* words : kLostConnectionWords) {
    if (Contains(message, words)) return true;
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
