// The one way in which every JSON-RPC call reaches the engine: a POST to the
// loopback interface on ProgramState.rpcPort, path "/jsonrpc?tm=" followed by
// a fresh 13-digit time stamp.
#pragma once

#include <chrono>

#include "core/text.h"

namespace zorvek {

// "http://127.0.0.1:<rpcPort>/jsonrpc?tm=<time stamp>".
Text EngineEndpointUrl();

// Sends `body` as it stands and returns the reply bytes (empty when the
// engine did not answer). Nothing is sent unless the listener on the port
// is the engine that this program started (see RpcPortHeldByOwnEngine),
// both before the connection is made and once it stands: to any other
// program the engine simply does not answer. A step that cannot wait out
// the HTTP limits (an engine that accepts but never answers) gives the
// whole request `timeLimit`; zero sets none.
Bytes SendEngineRequest(const Text& body, std::chrono::milliseconds timeLimit = std::chrono::milliseconds(0));

// The reply as text, up to its first zero byte.
Text EngineReplyText(const Bytes& reply);

// "\"token:<secret>\"", the first parameter of every request.
Text EngineTokenParameter();

}  // namespace zorvek
