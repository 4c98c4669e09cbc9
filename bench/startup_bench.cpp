// Start-up to an idle main window, in one fresh process per round: the
// program's own entry steps against local services (the online document,
// the public-address page) and the real engine on free ports.
#include <QCoreApplication>
#include <QTimer>
#include <cstdio>
#include <cstdlib>

#include "program_entry.h"
#include "app/startup_sequence.h"
#include "bench_engine.h"
#include "bench_main.h"
#include "engine/engine_harness.h"
#include "engine/engine_launch.h"
#include "platform/qt/runtime.h"
#include "support/fake_web_server.h"
#include "support/free_ports.h"
#include "ui/main_window.h"
#include "ui/window_handlers.h"

namespace zorvek::bench {

namespace {

constexpr char8_t kDocument[] =
    u8"网盘名称：【直连】分享地址：【http://127.0.0.1:9/package.7z】img：【默认】Bgm：【】"
    u8"主程序名称：【start】文件夹名称：【】公告内容：【本机】公告自动展开：【否】提示删除安装包：【否】";

void ServeLocalServices() {
  test::PrepareTestNetwork();
  test::RoutedServer(test::Scheme::kHttps).SetFallback([](const test::RecordedRequest& request) {
    if (request.Path().find("opendoc") == std::string::npos) return test::CannedReply{.status = 404, .headers = {}, .body = ""};
    return test::CannedReply{.status = 200, .headers = {}, .body = reinterpret_cast<const char*>(kDocument)};
  });
}

void UseFreeEnginePorts() {
  SetEngineStarter([](EngineLaunchOptions options) {
    test::UseFreeEnginePorts(options);
    return StartAria2Engine(options);
  });
}

}  // namespace

// startup: prints "ms M" from the start of the process's main to the first
// turn of the event loop with the main window shown.
int RunStartupBench(Clock::time_point processStart, int& argc, char** argv) {
  test::TempFolder data;
  setenv("XDG_DATA_HOME", data.Path().c_str(), 1);
  ServeLocalServices();
  UseFreeEnginePorts();

  platform::StartRuntime(argc, argv);
  GdiplusStartupOnce();
  RegisterWindowHandlers();
  LoadMainWindow();
  double ms = 0;
  QTimer::singleShot(0, [&] {
    ms = SecondsSince(processStart) * 1000;
    QCoreApplication::quit();
  });
  platform::RunMessageLoop();
  test::KillProcessesRunning(data.Path() + "datatemp/aria2c");
  if (ms == 0) return Fail("the main window never became idle");
  std::printf("ms %.1f\n", ms);
  return 0;
}

}  // namespace zorvek::bench
