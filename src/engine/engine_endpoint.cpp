#include "engine/engine_endpoint.h"

#include <algorithm>

#include "core/time_stamp.h"
#include "engine/engine_process.h"
#include "engine/json_string.h"
#include "engine/rpc_secret.h"
#include "net/wininet_request.h"
#include "state/program_state.h"

namespace zorvek {

namespace {
constexpr int kMethodPost = 1;
}

Text EngineEndpointUrl() {
  return "http://127.0.0.1:" + State().rpcPort + "/jsonrpc?tm=" + FormatUnixTimestamp();
}

// The port is the engine's before the connection is made, so nothing goes to
// another program; and again once it stands, before the secret goes out: the
// engine may have ended and another program taken the port in between. The
// engine holding the same listener on both sides of the connect proves that
// the connection reached it.
Bytes SendEngineRequest(const Text& body, std::chrono::milliseconds timeLimit) {
  if (!RpcPortHeldByOwnEngine()) return {};
  return SendWinInetRequest(EngineEndpointUrl(), kMethodPost, body, timeLimit, RpcPortHeldByOwnEngine);
}

Text EngineReplyText(const Bytes& reply) {
  auto end = std::find(reply.begin(), reply.end(), 0);
  return Text(reply.begin(), end);
}

Text EngineTokenParameter() { return QuoteJsonString("token:" + CurrentRpcSecret()); }

}  // namespace zorvek
