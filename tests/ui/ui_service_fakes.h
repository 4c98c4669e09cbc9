// Recording stand-ins for the platform services the window handlers use
// that a test cannot let loose: the folder chooser (answers given in
// advance, as the OS names the folders), the music player and the
// transition effect.
#pragma once

#include <deque>
#include <string>
#include <vector>

#include "platform/qt/folder_chooser.h"
#include "platform/qt/music_player.h"
#include "platform/qt/transition.h"

namespace zorvek::test {

class AnsweringFolderChooser : public platform::FolderChooserService {
 public:
  QString Choose(QWidget* /*owner*/, std::string_view title) override {
    titles.emplace_back(title);
    if (answers.empty()) return {};
    QString answer = answers.front();
    answers.pop_front();
    return answer;
  }
  std::deque<QString> answers;
  std::vector<std::string> titles;
};

class RecordingMusic : public platform::MusicPlayerService {
 public:
  void Play(std::string_view path, int repeat) override {
    calls.push_back("play " + std::string(path) + " " + std::to_string(repeat));
  }
  void Pause() override { calls.push_back("pause"); }
  void Resume() override { calls.push_back("resume"); }
  void Stop() override { calls.push_back("stop"); }
  std::vector<std::string> calls;
};

// Shows the window at once for mode 1, as the fade-in ends.
class RecordingTransition : public platform::TransitionService {
 public:
  void Play(QWidget* host, int mode) override;
  std::vector<int> modes;
};

}  // namespace zorvek::test
