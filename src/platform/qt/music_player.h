// The runtime's MP3 player: one background tune at a time.
// Without a sound device the music plays silently; a missing or broken file
// gives silence too, never a message or a crash.
#pragma once

#include <string_view>

#include "platform/qt/service_seam.h"

namespace zorvek::platform {

constexpr int kRepeatForever = -1;

class MusicPlayerService {
 public:
  virtual ~MusicPlayerService() = default;
  // Plays the file `path` (GBK) from its start, `repeat` times in all
  // (kRepeatForever: without end; below 1: once).
  virtual void Play(std::string_view path, int repeat) = 0;
  virtual void Pause() = 0;
  virtual void Resume() = 0;
  virtual void Stop() = 0;
};

template <>
MusicPlayerService& Seam<MusicPlayerService>::Real();

inline MusicPlayerService& Music() { return Seam<MusicPlayerService>::Get(); }

}  // namespace zorvek::platform
