#include "engine/engine_configuration.h"

#include <string>

#include "platform/process.h"
#include "platform/whole_file.h"

namespace zorvek {

Text PassedEngineConfigurationPath() { return "/dev/fd/" + std::to_string(platform::kPassedDescriptor); }

std::optional<Text> BuildEngineConfiguration(const Text& confPath, const Text& rpcSecret) {
  if (rpcSecret.find_first_of("\r\n") != Text::npos) return std::nullopt;
  std::optional<std::string> shipped = platform::ReadWholeFile(confPath);
  if (!shipped) return std::nullopt;
  // The shipped file's last line may lack its line break.
  return *shipped + "\nrpc-secret=" + rpcSecret + "\n";
}

}  // namespace zorvek
