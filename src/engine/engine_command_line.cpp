#include "engine/engine_command_line.h"

#include "core/text_cut.h"
#include "engine/engine_configuration.h"
#include "engine/rpc_secret.h"

namespace zorvek {

namespace {

void Default(Text& value, const Text& fallback) {
  if (value.empty()) value = fallback;
}

}  // namespace

// The last occurrence: a folder above the engine may itself carry the
// engine's name (a user called "aria2cfan"), the file name never precedes it.
Text EngineFolderOf(const Text& exePath) { return GetTextBefore(exePath, kEngineExeName, -1); }

void ApplyEngineLaunchDefaults(EngineLaunchOptions& options) {
  Text folder = EngineFolderOf(options.exePath);
  Default(options.confPath, folder + "aria2.conf");
  Default(options.sessionPath, folder + "aria2.session");
  Default(options.rpcPort, "7022");
  Default(options.listenPort, "7055");
  Default(options.dhtPort, "7033");
  Default(options.rpcSecret, CurrentRpcSecret());
}

std::vector<Text> BuildEngineArguments(const EngineLaunchOptions& options, const Text& publicIp,
                                       const Text& ownProcessId) {
  Text folder = EngineFolderOf(options.exePath);
  return {
      options.exePath,
      // The shipped file's options and the secret, never on the command line.
      "--conf-path=" + PassedEngineConfigurationPath(),
      // Not an option: the engine takes it as a plain argument, which keeps
      // session saving off as in aria2.conf.
      "#--save-session=" + options.sessionPath,
      "--input-file=" + options.sessionPath,
      "--rpc-listen-port=" + options.rpcPort,
      "--listen-port=" + options.listenPort,
      "--dht-listen-port=" + options.dhtPort,
      "--enable-rpc=true",
      // Loopback only, whatever configuration file the caller names; no
      // cross-origin pages may drive the engine.
      "--rpc-listen-all=false",
      "--disable-ipv6=false",
      "--enable-dht=true",
      "--enable-dht6=true",
      "--dht-file-path=" + folder + "dht.dat",
      "--dht-file-path6=" + folder + "dht6.dat",
      "--bt-external-ip=" + publicIp,
      // The control file is saved every second (after the data it records
      // is written), so that a copy of it is never far behind the package.
      "--auto-save-interval=1",
      // The engine ends by itself when this process ends.
      "--stop-with-process=" + ownProcessId,
  };
}

}  // namespace zorvek
