// The JSON-RPC secret shared by the engine and every request to it. It is
// made fresh from the OS's random source for each launch, so no other local
// program can guess it from the program's files.
#pragma once

#include "core/text.h"

namespace zorvek {

// The secret of the current launch (made on first use).
Text CurrentRpcSecret();

// Replaces the secret with a new one and returns it.
Text RenewRpcSecret();

}  // namespace zorvek
