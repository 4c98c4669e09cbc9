// The engine's configuration for one launch: the options of the shipped
// configuration file and the launch's RPC secret. The secret goes there and
// not on the engine's command line, which every local user can read.
#pragma once

#include <optional>

#include "core/text.h"

namespace zorvek {

// Where the engine reads the configuration that its launch passes it
// (platform::kPassedDescriptor).
Text PassedEngineConfigurationPath();

// The content of `confPath` followed by the line "rpc-secret=<rpcSecret>";
// nothing when the file cannot be read or the secret would break its line.
std::optional<Text> BuildEngineConfiguration(const Text& confPath, const Text& rpcSecret);

}  // namespace zorvek
