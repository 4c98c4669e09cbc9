#include "platform/qt/music_player.h"

#include <QAudioOutput>
#include <QMediaPlayer>
#include <QUrl>

#include <memory>

#include "platform/native_text.h"
#include "platform/qt/ui_thread.h"

namespace zorvek::platform {

namespace {

// Qt Multimedia's ffmpeg backend crashes without a sound device, GStreamer
// plays silently; choose GStreamer unless the user has chosen otherwise.
void PreferGStreamer() {
  if (qEnvironmentVariableIsEmpty("QT_MEDIA_BACKEND")) qputenv("QT_MEDIA_BACKEND", "gstreamer");
}

class QtMusicPlayer : public MusicPlayerService {
 public:
  void Play(std::string_view path, int repeat) override {
    std::string native = NativeFromGbk(path);
    RunOnUiThread([&] {
      QMediaPlayer& player = Player();
      player.stop();
      player.setLoops(repeat == kRepeatForever ? QMediaPlayer::Infinite : std::max(repeat, 1));
      player.setSource(QUrl::fromLocalFile(QString::fromStdString(native)));
      player.play();
    });
  }
  void Pause() override {
    RunOnUiThread([&] { if (player_) player_->pause(); });
  }
  void Resume() override {
    RunOnUiThread([&] {
      if (player_ && player_->playbackState() == QMediaPlayer::PausedState) player_->play();
    });
  }
  void Stop() override {
    RunOnUiThread([&] { if (player_) player_->stop(); });
  }

 private:
  // Made on first use, on the UI thread, so that programs without music
  // never start the media backend.
  QMediaPlayer& Player() {
    if (!player_) {
      PreferGStreamer();
      player_ = std::make_unique<QMediaPlayer>();
      output_ = std::make_unique<QAudioOutput>();
      player_->setAudioOutput(output_.get());
    }
    return *player_;
  }

  std::unique_ptr<QMediaPlayer> player_;
  std::unique_ptr<QAudioOutput> output_;
};

}  // namespace

template <>
MusicPlayerService& Seam<MusicPlayerService>::Real() {
  static QtMusicPlayer* service = new QtMusicPlayer;  // outlives the application object's end
  return *service;
}

}  // namespace zorvek::platform
