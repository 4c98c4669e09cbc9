/*
 * Builds the JSON-RPC bodies for removing a task and ending the engine by hand, each with the
 * engine token as its first parameter, and sends them through SendEngineRequest without reading
 * the replies.
 */
#include "engine/engine_requests.h"

#include "engine/engine_endpoint.h"
#include "engine/json_string.h"
#include "engine/task_status.h"

namespace zorvek {

namespace {

// The gid goes through QuoteJsonString, so a quote or backslash in it cannot close the string
// early.
Text TaskMethodBody(const char* method, const Text& gid) {
  return Text("{\"jsonrpc\":\"2.0\",\"method\":\"") + method + "\",\"params\":[" + EngineTokenParameter() + "," +
         QuoteJsonString(gid) + "],\"id\":1}";
}

}  // namespace

Text BuildForceRemoveBody(const Text& gid) { return TaskMethodBody("aria2.forceRemove", gid); }

Text BuildRemoveDownloadResultBody(const Text& gid) { return TaskMethodBody("aria2.removeDownloadResult", gid); }

Text BuildShutdownBody() {
  return "{\"jsonrpc\":\"2.0\",\"method\":\"aria2.shutdown\",\"params\":[" + EngineTokenParameter() + "],\"id\":1}";
}

void RemoveAria2Task(Text& gid) {
  TaskStatus status;
  status.gid = gid;
  // Queried first so that a task replaced by a follower is removed under the follower's id, which
  // the caller also gets back.
  gid = QueryAria2TaskStatus(status);
  SendEngineRequest(BuildForceRemoveBody(gid));
  SendEngineRequest(BuildRemoveDownloadResultBody(gid));
}

void ShutdownAria2Engine() { SendEngineRequest(BuildShutdownBody(), kShutdownRequestLimit); }

}  // namespace zorvek
