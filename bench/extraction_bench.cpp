// One installation's extraction: the archiver library loaded from memory
// and run with its progress dialog, exactly as the installer does it.
#include <QApplication>
#include <QLabel>
#include <cstdio>
#include <filesystem>

#include "state/program_state.h"
#include "bench_engine.h"
#include "bench_main.h"
#include "installer/installation_flow.h"
#include "installer/installation_host.h"
#include "platform/qt/runtime.h"

namespace zorvek::bench {

namespace {

// Only the folders matter; every screen and service is left out.
class BenchInstallationHost : public InstallationHost {
 public:
  BenchInstallationHost(Text downloadFolder, Text installFolder)
      : downloadFolder_(std::move(downloadFolder)), installFolder_(std::move(installFolder)) {}
  Text DownloadFolder() override { return downloadFolder_; }
  Text InstallFolder() override { return installFolder_; }
  std::uint32_t MainWindowHandle() override { return 0; }
  void ShutdownEngine() override {}
  void StopMusic() override {}
  void PauseMusic() override {}
  void OpenWithShell(const Text&) override {}
  void ShowMessage(const Text&) override {}
  bool AskYesNo(const Text&, const Text&) override { return false; }
  void EndProgram(int) override {}
  void ShowInstallingState(const Text&) override {}
  void ShowNotEnoughSpace(const Text&, const Text&) override {}
  void StartExtractDialogTimer() override {}
  void ShowInstallFailure(const Text&) override { failed = true; }
  void ShowFinishedPage(const Text&) override { finished = true; }

  bool failed = false;
  bool finished = false;

 private:
  Text downloadFolder_;
  Text installFolder_;
};

// In the program the main window is on the screen long before an
// installation: the first window's costs (the font database, the style,
// the platform's first surface) are paid at start-up, not here.
void ShowAWindowFirst() {
  QLabel window(QStringLiteral("窗口"));
  window.show();
  QApplication::processEvents();
}

}  // namespace

// extract ARCHIVE FOLDER [errors] (ASCII paths): prints "seconds S".
// Relative paths are taken from the caller's folder, before the runtime
// moves to the program's own. With "errors" the extraction is expected to
// fail (entries it must refuse) and gives its figure all the same.
int RunExtractionBench(int& argc, char** argv, const std::vector<std::string>& args) {
  if (args.size() != 2 && !(args.size() == 3 && args[2] == "errors")) return Usage();
  const bool errorsExpected = args.size() == 3;
  std::filesystem::path archive = std::filesystem::absolute(args[0]);
  std::filesystem::path folder = std::filesystem::absolute(args[1]);
  platform::StartRuntime(argc, argv);
  State().packageFileName = archive.filename().string();
  BenchInstallationHost host(archive.parent_path().string() + "/", folder.string() + "/");
  ShowAWindowFirst();
  Clock::time_point start = Clock::now();
  InstallPackage(host);
  double seconds = SecondsSince(start);
  if (errorsExpected ? !host.failed : !host.finished) return Fail("the extraction did not end as expected");
  std::printf("seconds %.3f\n", seconds);
  return 0;
}

}  // namespace zorvek::bench
