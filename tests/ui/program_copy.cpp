// Not a test: the whole program as the user starts it, through its real
// entry, for tests that run copies of it in processes of their own. Start-up
// is real: the working folder under $XDG_DATA_HOME, the real engine on the
// ports given, the online document asked from the local routed host (which
// has none). Message box and shell are stand-ins that write what they were
// given to standard output and return at once. The copy writes "shown" once
// its main window shows, and presses the close button once CLOSE_FILE
// exists (see kAtOnce).
//   program_copy RPC_PORT LISTEN_PORT DHT_PORT CLOSE_FILE
#include <QAbstractButton>
#include <QElapsedTimer>
#include <QThread>
#include <QTimer>
#include <QWidget>

#include <cstdio>
#include <filesystem>
#include <string>

#include "program_entry.h"
#include "app/startup_sequence.h"
#include "engine/engine_launch.h"
#include "engine/public_ip.h"
#include "platform/qt/message_box.h"
#include "platform/qt/service_seam.h"
#include "platform/qt/shell_open.h"
#include "support/fake_web_server.h"
#include "support/temp_files.h"
#include "ui/loading_window.h"
#include "ui/main_window.h"
#include "ui/qt_test_app.h"

using namespace zorvek;

namespace {

// A user's hand is slower than the program: the close comes this long after
// the window appeared at the earliest, unless the close file says "at once"
// (then while it still fades in).
constexpr qint64 kUserPauseMs = 1000;
constexpr char kAtOnce[] = "at once";

void WriteLine(const std::string& line) {
  std::fputs((line + "\n").c_str(), stdout);
  std::fflush(stdout);
}

class PrintedMessageBox : public platform::MessageBoxService {
 public:
  int Show(const platform::MessageBoxRequest& request) override {
    WriteLine("message: " + request.text);
    return platform::kMessageResultOk;
  }
};

class PrintedShellOpen : public platform::ShellOpenService {
 public:
  bool Open(std::string_view target) override {
    WriteLine("open: " + std::string(target));
    return true;
  }
};

// Shown, faded in and waiting for the user: the program's own loop runs, no
// wait nested in it (the fade, the loading window).
bool MainWindowShown() {
  platform::WindowControls& controls = MainWindowControls();
  return QThread::currentThread()->loopLevel() == 1 && !LoadingWindowControls().Exists() && controls.Exists() &&
         controls.Window()->isVisible();
}

// Tells once that the window shows; presses × once it is asked to, no
// sooner than a user could after the window appeared.
void WatchTheWindow(const std::string& closeFile) {
  auto* watch = new QTimer(QCoreApplication::instance());
  QObject::connect(watch, &QTimer::timeout, [closeFile, shownFor = QElapsedTimer()]() mutable {
    if (!MainWindowShown()) return;
    if (!shownFor.isValid()) {
      WriteLine("shown");
      shownFor.start();
    }
    if (!std::filesystem::exists(closeFile)) return;
    if (shownFor.elapsed() < kUserPauseMs && test::ReadFile(closeFile) != kAtOnce) return;
    if (auto* close = qobject_cast<QAbstractButton*>(MainWindowControls().Find("按钮_关闭"))) close->click();
  });
  watch->start(50);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 5) return 2;
  test::EnsureQtApplication();
  SetPublicIpPageUrl("");  // never leave this machine
  test::PrepareTestNetwork();
  test::RoutedServer(test::Scheme::kHttps).SetFallback([](const test::RecordedRequest&) {
    return test::CannedReply{.status = 404, .headers = {}, .body = ""};
  });
  const std::string rpcPort = argv[1], listenPort = argv[2], dhtPort = argv[3];
  SetEngineStarter([=](EngineLaunchOptions options) {
    options.rpcPort = rpcPort;
    options.listenPort = listenPort;
    options.dhtPort = dhtPort;
    return StartAria2Engine(options);
  });
  PrintedMessageBox messageBox;
  PrintedShellOpen shellOpen;
  platform::ScopedServiceReplacement<platform::MessageBoxService> useMessageBox(messageBox);
  platform::ScopedServiceReplacement<platform::ShellOpenService> useShellOpen(shellOpen);
  WatchTheWindow(argv[4]);

  static int entryArgc = 1;
  static char name[] = "zorvek";
  static char* entryArgv[] = {name, nullptr};
  int code = ProgramEntry(entryArgc, entryArgv);
  WriteLine("ended");
  return code;
}
