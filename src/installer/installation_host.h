// What an installation needs from the main window and the application
// runtime. The user interface implements it; the installation's own steps
// (space check, extraction, deletion) stay testable without windows.
#pragma once

#include <cstdint>

#include "core/text.h"

namespace zorvek {

class InstallationHost {
 public:
  virtual ~InstallationHost() = default;

  // Inputs: the edit boxes 下载目录 (ends with "/") and 安装目录, and the
  // main window's top-level handle (the archiver's owner).
  virtual Text DownloadFolder() = 0;
  virtual Text InstallFolder() = 0;
  virtual std::uint32_t MainWindowHandle() = 0;

  // Services. ShutdownEngine posts aria2.shutdown (ShutdownAria2Engine).
  virtual void ShutdownEngine() = 0;
  virtual void StopMusic() = 0;
  virtual void PauseMusic() = 0;
  virtual void OpenWithShell(const Text& path) = 0;
  virtual void ShowMessage(const Text& text) = 0;                    // OK, default title
  virtual bool AskYesNo(const Text& text, const Text& title) = 0;    // true for Yes
  virtual void EndProgram(int exitCode) = 0;

  // Screens, each a fixed series of control writes.
  // 标签EX10 and caption := `status`; progress widgets, hint and auto-install
  // box hidden; state flag 17 of 选择框EX4 := 1.
  virtual void ShowInstallingState(const Text& status) = 0;
  // The not-enough-space popup with `popupText` in 信息框_内容, and
  // 标签EX10 := `status`.
  virtual void ShowNotEnoughSpace(const Text& popupText, const Text& status) = 0;
  // 时钟3 period := 1 ms (restyles the archiver's dialog once it shows).
  virtual void StartExtractDialogTimer() = 0;
  // The failure popup: 编辑框EX2 and 标签EX10 := `text`.
  virtual void ShowInstallFailure(const Text& text) = 0;
  // Caption := `caption`, finished page, 选择框EX4 flag 17 := 0 and unchecked.
  virtual void ShowFinishedPage(const Text& caption) = 0;
};

}  // namespace zorvek
