// Local stand-ins for the services the program reaches, so that the whole
// road can be shown on a machine without the internet:
//
// - every host name at ports 80 and 443 (HTTPS with certificates from a
//   throw-away authority): the online configuration document for the two
//   document services, 404 for anything else (the public-address page);
// - a direct share on 127.0.0.1 that serves the package with ranges, each
//   connection capped at a given rate.
//
//   zorvek_standins --package FILE --document FILE --rate BYTES_PER_SECOND --env FILE
//
// The document file is UTF-8; "@PACKAGE_URL@" in it becomes the share's
// address of the package. Once everything listens, the settings that route
// the program here (ZORVEK_CONNECT_TO, ZORVEK_CA_FILE) are written to the
// env file as shell assignments. Runs until SIGINT or SIGTERM, then removes
// the authority's files and ends.
#include <signal.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <string_view>

#include "app/online_config.h"
#include "support/fake_web_server.h"
#include "support/range_file_server.h"
#include "support/temp_files.h"

namespace {

using namespace zorvek::test;

constexpr char kUsage[] = "usage: zorvek_standins --package FILE --document FILE --rate BYTES_PER_SECOND --env FILE\n";
constexpr char kPackageName[] = "package.7z";

// "https://HOST/..." -> "HOST".
std::string HostOf(std::string_view url) {
  url.remove_prefix(url.find("://") + 3);
  return std::string(url.substr(0, url.find('/')));
}

std::string Replaced(std::string text, std::string_view from, std::string_view to) {
  for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) {
    text.replace(at, from.size(), to);
  }
  return text;
}

// Both document services answer with the same document.
void ServeDocument(const std::string& document) {
  FakeWebServer& web = RoutedServer(Scheme::kHttps);
  web.SetFallback([document, tencent = HostOf(zorvek::kTencentDocsUrlPrefix),
                   shimo = HostOf(zorvek::kShimoUrlPrefix)](const RecordedRequest& request) {
    std::string host = request.Header("Host");
    host = host.substr(0, host.find(':'));
    if (host != tencent && host != shimo) return CannedReply{.status = 404, .headers = {}, .body = ""};
    return CannedReply{.status = 200, .headers = {{"Content-Type", "text/html; charset=utf-8"}}, .body = document};
  });
}

// Written under another name and renamed, so a reader never sees half a file.
bool WriteEnvFile(const std::string& path) {
  std::string text;
  for (const char* name : {"ZORVEK_CONNECT_TO", "ZORVEK_CA_FILE"}) {
    text += std::string(name) + "='" + std::getenv(name) + "'\n";
  }
  WriteFile(path + ".part", text);
  std::error_code error;
  std::filesystem::rename(path + ".part", path, error);
  return !error;
}

sigset_t StopSignals() {
  sigset_t signals;
  sigemptyset(&signals);
  sigaddset(&signals, SIGINT);
  sigaddset(&signals, SIGTERM);
  return signals;
}

}  // namespace

int main(int argc, char** argv) {
  std::map<std::string, std::string> options;
  for (int i = 1; i + 1 < argc; i += 2) options[argv[i]] = argv[i + 1];
  for (const char* name : {"--package", "--document", "--rate", "--env"}) {
    if (!options.contains(name)) {
      std::fputs(kUsage, stderr);
      return 2;
    }
  }
  std::string package = ReadFile(options["--package"]);
  std::string document = ReadFile(options["--document"]);
  if (package.empty() || document.empty()) {
    std::fputs("zorvek_standins: the package and the document must be readable and not empty\n", stderr);
    return 1;
  }

  // Every thread started from here on leaves the two signals to sigwait.
  const sigset_t signals = StopSignals();
  pthread_sigmask(SIG_BLOCK, &signals, nullptr);

  PrepareTestNetwork();
  RangeFileServer share(kPackageName, std::move(package));
  share.SetRate(std::strtoull(options["--rate"].c_str(), nullptr, 10));
  ServeDocument(Replaced(document, "@PACKAGE_URL@", share.Url(std::string("/") + kPackageName)));
  if (!WriteEnvFile(options["--env"])) {
    std::fputs("zorvek_standins: cannot write the env file\n", stderr);
    return 1;
  }
  std::printf("stand-ins ready: package at %s, rate %s bytes/s per connection\n",
              share.Url(std::string("/") + kPackageName).c_str(), options["--rate"].c_str());
  std::fflush(stdout);
  int signal = 0;
  sigwait(&signals, &signal);
  return 0;
}
