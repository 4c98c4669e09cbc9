/*
 * Checks the engine's command line. `ApplyEngineLaunchDefaults` fills any option left empty and
 * keeps any option already given. `BuildEngineArguments` then turns the options, an external
 * address and a process id into one argv entry per option. A space in a path stays inside its own
 * entry. `EngineFolderOf` gives the folder before an engine file name, and the RPC secret is
 * renewed on every call.
 */
#include "engine/engine_command_line.h"

#include <gtest/gtest.h>

#include "engine/rpc_secret.h"

namespace zorvek {
namespace {

TEST(EngineCommandLine, DefaultsGiveOneArgumentPerOptionWithBlanksKept) {
  EngineLaunchOptions options;
  options.exePath = "/home/u/my data/datatemp/aria2c";
  ApplyEngineLaunchDefaults(options);
  const std::string f = "/home/u/my data/datatemp/";
  EXPECT_EQ(BuildEngineArguments(options, "203.0.113.7", "4242"),
            (std::vector<Text>{
                f + "aria2c",
                "--conf-path=/dev/fd/3",
                "#--save-session=" + f + "aria2.session",
                "--input-file=" + f + "aria2.session",
                "--rpc-listen-port=7022",
                "--listen-port=7055",
                "--dht-listen-port=7033",
                "--enable-rpc=true",
                "--rpc-listen-all=false",
                "--disable-ipv6=false",
                "--enable-dht=true",
                "--enable-dht6=true",
                "--dht-file-path=" + f + "dht.dat",
                "--dht-file-path6=" + f + "dht6.dat",
                "--bt-external-ip=203.0.113.7",
                "--auto-save-interval=1",
                "--stop-with-process=4242",
            }));
}

TEST(EngineCommandLine, GivenOptionsWinAndAPathWithoutTheEngineGivesBareNames) {
  EngineLaunchOptions options;
  options.exePath = "/opt/engine/run";
  options.confPath = "/etc/x.conf";
  options.rpcPort = "6800";
  options.rpcSecret = "mine";
  ApplyEngineLaunchDefaults(options);
  EXPECT_EQ(options.confPath, "/etc/x.conf");
  EXPECT_EQ(options.sessionPath, "aria2.session");
  EXPECT_EQ(options.rpcPort, "6800");
  EXPECT_EQ(options.rpcSecret, "mine");
  // An empty external address still yields the option, with nothing after "=".
  std::vector<Text> argv = BuildEngineArguments(options, "", "1");
  EXPECT_EQ(argv[4], "--rpc-listen-port=6800");
  // With an engine path that gives no folder, the dht file falls back to a bare name.
  EXPECT_EQ(argv[12], "--dht-file-path=dht.dat");
  EXPECT_EQ(argv[14], "--bt-external-ip=");
}

TEST(EngineCommandLine, EngineFolderIsBeforeTheFileNameEvenWhenAFolderCarriesTheName) {
  // A folder name that merely contains the engine's name does not count; only the final component
  // is cut off.
  EXPECT_EQ(EngineFolderOf("/home/aria2cfan/.local/share/datatemp/aria2c"), "/home/aria2cfan/.local/share/datatemp/");
  EXPECT_EQ(EngineFolderOf("/w/datatemp/aria2c"), "/w/datatemp/");
  // A file not named as the engine gives an empty folder, which is why the defaults above came out
  // bare.
  EXPECT_EQ(EngineFolderOf("/w/engine"), "");
}

TEST(RpcSecret, IsFreshForEachLaunchAndNotGuessable) {
  Text first = RenewRpcSecret();
  Text second = RenewRpcSecret();
  EXPECT_NE(first, second);
  EXPECT_EQ(second, CurrentRpcSecret());
  EXPECT_EQ(first.size(), 32u);
  // 32 lowercase hex digits, so each secret would fit 128 random bits.
  EXPECT_EQ(first.find_first_not_of("0123456789abcdef"), Text::npos);
}

}  // namespace
}  // namespace zorvek
