// The engine's command line, one argv element per option, so that no value
// (a folder with blanks, say) is ever split or read by a shell.
#pragma once

#include <vector>

#include "core/text.h"
#include "engine/engine_launch_options.h"

namespace zorvek {

// The engine executable's file name; the engine folder is the text before it.
inline constexpr char kEngineExeName[] = "aria2c";

// The text of `exePath` before the first "aria2c" (empty when absent).
Text EngineFolderOf(const Text& exePath);

// Fills every empty option with its default, in the order confPath,
// sessionPath, rpcPort, listenPort, dhtPort, rpcSecret.
void ApplyEngineLaunchDefaults(EngineLaunchOptions& options);

// argv for the engine: exePath first, then the options. `options` must
// already hold its defaults. Its configuration file and RPC secret reach the
// engine as PassedEngineConfigurationPath (engine_configuration.h).
std::vector<Text> BuildEngineArguments(const EngineLaunchOptions& options, const Text& publicIp,
                                       const Text& ownProcessId);

}  // namespace zorvek
