// What a start-up test needs: its own application-data folder (so its own
// working folder), the document, picture and music hosts answered by the
// local routed HTTPS server, the real engine on free ports, no public IP
// look-up, and recorders for the platform services that end the program.
#pragma once

#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "engine/engine_launch_options.h"
#include "platform/qt/message_box.h"
#include "platform/qt/runtime.h"
#include "platform/qt/service_seam.h"
#include "platform/qt/shell_open.h"
#include "support/fake_web_server.h"
#include "support/temp_files.h"

namespace zorvek::test {

class RecordingMessageBox : public platform::MessageBoxService {
 public:
  int Show(const platform::MessageBoxRequest& request) override;
  std::vector<platform::MessageBoxRequest> shown;
};

class RecordingShellOpen : public platform::ShellOpenService {
 public:
  bool Open(std::string_view target) override;
  std::vector<std::string> opened;
};

// Records the code and runs `onEnd` (a test ends a modal wait there).
class RecordingProgramEnd : public platform::ProgramEndService {
 public:
  void End(int code) override;
  std::vector<int> codes;
  std::function<void()> onEnd;
};

class StartupEnvironment {
 public:
  StartupEnvironment();
  ~StartupEnvironment();
  StartupEnvironment(const StartupEnvironment&) = delete;
  StartupEnvironment& operator=(const StartupEnvironment&) = delete;

  // Answers every request for `host` with `reply`; other hosts get 404.
  void Serve(const std::string& host, CannedReply reply);
  // Requests that reached `host`, in order.
  std::vector<RecordedRequest> RequestsTo(const std::string& host) const;

  // The options of the last engine start and the number of starts.
  EngineLaunchOptions LastLaunch() const;
  int Launches() const;
  int LastLaunchResult() const;

  // Runs inside each engine start, before the engine is started.
  std::function<void()> beforeLaunch;

  // Every engine start takes the ports of the first, as the program's
  // starts do (by default each start gets free ports of its own).
  bool samePortsEveryLaunch = false;

  // The application-data folder of this test, with a trailing "/".
  const std::string& AppData() const { return appData_.Path(); }

  RecordingMessageBox messageBox;
  RecordingShellOpen shellOpen;
  RecordingProgramEnd programEnd;

 private:
  TempFolder appData_;  // removed once the destructor has ended the engine in it
  std::string previousXdg_;
  bool hadXdg_ = false;
  mutable std::mutex mutex_;
  std::map<std::string, CannedReply> replies_;
  EngineLaunchOptions lastLaunch_;
  EngineLaunchOptions ports_;  // of the first start
  int launches_ = 0;
  int lastResult_ = -1;
  platform::ScopedServiceReplacement<platform::MessageBoxService> useMessageBox_{messageBox};
  platform::ScopedServiceReplacement<platform::ShellOpenService> useShellOpen_{shellOpen};
  platform::ScopedServiceReplacement<platform::ProgramEndService> useProgramEnd_{programEnd};
};

}  // namespace zorvek::test
