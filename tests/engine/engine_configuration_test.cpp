/*
 * Checks that the engine configuration is the shipped file with one rpc-secret line appended. A
 * newline always goes first, so "dir=Download\n" gains a blank line and "split=32" gains a break.
 * The result is absent when the file is missing or when the secret holds a CR or LF, since either
 * could start another option line.
 */
#include "engine/engine_configuration.h"

#include <gtest/gtest.h>

#include <optional>

#include "support/temp_files.h"

namespace zorvek {
namespace {

TEST(EngineConfiguration, IsTheShippedFileAndTheSecretOnALineOfItsOwn) {
  test::TempFolder folder;
  struct Case {
    const char* name;
    const char* shipped;  // nullptr: no file
    Text secret;
    std::optional<Text> configuration;
  };
  const Case cases[] = {
      {"ends with a line break", "dir=Download\n", "0f3a", Text("dir=Download\n\nrpc-secret=0f3a\n")},
      {"last line without a break", "#rpc-secret=\nsplit=32", "0f3a", Text("#rpc-secret=\nsplit=32\nrpc-secret=0f3a\n")},
      {"no file", nullptr, "0f3a", std::nullopt},
      {"a secret that adds a line", "split=32\n", "0f3a\nrpc-listen-all=true", std::nullopt},
      {"a secret that ends its line", "split=32\n", "0f3a\r", std::nullopt},
  };
  for (const Case& c : cases) {
    const std::string conf = folder.Path() + c.name + ".conf";
    if (c.shipped != nullptr) test::WriteFile(conf, c.shipped);
    EXPECT_EQ(BuildEngineConfiguration(conf, c.secret), c.configuration) << c.name;
  }
  // The built configuration is handed over on descriptor 3, matching "--conf-path" on the command
  // line.
  EXPECT_EQ(PassedEngineConfigurationPath(), "/dev/fd/3");
}

}  // namespace
}  // namespace zorvek
