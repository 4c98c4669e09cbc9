// The main window with every handler bound, a working folder of the test's
// own, the routed local services, recorders for the message box, shell,
// program end and music, and, on request, the real engine on free ports.
// Packages are real archives made with 7zz once per test program.
#pragma once

#include <QPointer>
#include <QWidget>
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "app/startup_fixture.h"
#include "engine/engine_harness.h"
#include "platform/qt/service_seam.h"
#include "platform/qt/window_controls.h"
#include "ui/ui_service_fakes.h"

namespace zorvek::test {

// A package tree and its archives: readme.txt, data/big.bin (16 MiB that
// take a while to extract) and 中文名.txt.
struct TestPackages {
  std::string sevenZip;  // the bytes of a .7z of the tree
  std::string zip;       // the bytes of a .zip of the tree
  std::string bigFile;   // the content of data/big.bin
};
const TestPackages& Packages();

class DownloadWindowTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // The real engine, unpacked into the working folder, which looks names up
  // only on loopback; the state's RPC port is its port afterwards. Before
  // it, the port is one nobody listens on.
  void StartEngine();

  static platform::WindowControls& controls();
  void Click(const char16_t* name);
  // Runs the event loop until `done` holds or `timeoutMs` has passed.
  static bool WaitFor(const std::function<bool()>& done, int timeoutMs);

  // Folders of this test with a trailing "/", ASCII paths.
  std::string Downloads() const { return folder_.Path() + "downloads/"; }
  std::string Installs() const { return folder_.Path() + "installs/"; }
  // A file in the download folder named by a GBK text.
  std::string DownloadedFile(const std::string& gbkName) const;
  // Places `content` in the download folder as the package `gbkName`.
  void PlacePackage(const std::string& gbkName, const std::string& content);
  // Shows the location page in download mode with the download folder.
  void OpenLocationPage();
  // Starts the download of the 4 MiB file at `shareLink` (直连, no
  // automatic installation) as the package `gbkName`, the display of an
  // earlier one cleared, and waits until the window shows a quarter of it;
  // false, with the progress line in the failure, when it did not in 30 s.
  ::testing::AssertionResult DownloadAQuarterOf4Mb(const std::string& shareLink, const std::string& gbkName);

  // The tree's files, found in `folder`.
  static void ExpectPackageExtractedInto(const std::string& folder);

  StartupEnvironment env;
  RecordingMusic music;
  TempFolder folder_;

 private:
  platform::ScopedServiceReplacement<platform::MusicPlayerService> useMusic_{music};
  QPointer<QWidget> window_;
};

}  // namespace zorvek::test
