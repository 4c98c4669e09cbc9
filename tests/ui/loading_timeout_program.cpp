// Not a test: the program as it starts, with start-up held up until its
// loading window times out, for a test that watches how it ends (built with
// AddressSanitizer in the sanitizer build). Start-up is real: working
// folder (under $XDG_DATA_HOME), real engine on free ports, the online
// document asked from the local routed host, which cuts the time-out short
// when the request comes in and answers only well after it. The end is the
// real one; message box and shell are stand-ins that return at once.
#include <QMetaObject>

#include <chrono>
#include <string>
#include <thread>

#include "app/startup_fixture.h"
#include "app/startup_sequence.h"
#include "engine/engine_harness.h"
#include "engine/engine_launch.h"
#include "engine/public_ip.h"
#include "platform/qt/service_seam.h"
#include "support/fake_web_server.h"
#include "ui/loading_window.h"
#include "ui/main_window.h"
#include "ui/qt_test_app.h"
#include "ui/window_handlers.h"

using namespace zorvek;

int main() {
  test::EnsureQtApplication();
  SetPublicIpPageUrl("");  // never leave this machine
  test::PrepareTestNetwork();
  test::RoutedServer(test::Scheme::kHttps).SetFallback([](const test::RecordedRequest&) {
    QMetaObject::invokeMethod(
        QCoreApplication::instance(), [] { LoadingWindowControls().SetPeriod("判断预加载窗口", 1); },
        Qt::QueuedConnection);
    std::this_thread::sleep_for(std::chrono::seconds(15));
    return test::CannedReply{.status = 404, .headers = {}, .body = ""};
  });
  SetEngineStarter([](EngineLaunchOptions options) {
    test::UseFreeEnginePorts(options);
    return StartAria2Engine(options);
  });
  test::RecordingMessageBox messageBox;
  test::RecordingShellOpen shellOpen;
  platform::ScopedServiceReplacement<platform::MessageBoxService> useMessageBox(messageBox);
  platform::ScopedServiceReplacement<platform::ShellOpenService> useShellOpen(shellOpen);

  RegisterWindowHandlers();
  LoadMainWindow();
  return 3;  // start-up finished: the time-out never came
}
