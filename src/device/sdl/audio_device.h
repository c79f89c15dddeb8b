// SDL's audio device around the speaker: mono floats at 48 kHz in blocks of
// 5 ms, the callback rendering what the speaker has placed, at the player's
// volume. Without a device the game runs silent and nobody is told.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <functional>
#include <memory>

#include "device/desktop/speaker_meter.h"
#include "device/host/game_clock.h"
#include "device/host/speaker.h"

namespace haybop {

class AudioDevice {
 public:
  // The game's clock, in microseconds, which the callback reads as well.
  using Clock = std::function<std::int64_t()>;

  struct Format {
    bool open = false;
    int sampleRate = 0;
    int bufferSamples = 0;
  };

  explicit AudioDevice(Clock now);
  ~AudioDevice();
  AudioDevice(const AudioDevice&) = delete;
  AudioDevice& operator=(const AudioDevice&) = delete;

  // Opens and starts the device at gain; meter (kept by the caller) counts
  // each change placed, for measuring.
  void Open(double gain, SpeakerMeter* meter = nullptr);
  void Close();
  Format GetFormat() const { return format_; }

  // A tone change (hz 0: silence) at its mark on the game's timeline.
  void Post(const GameClock::Mark& mark, unsigned hz);
  // The volume, 1 for full; the sound glides there.
  void SetGain(double gain);

 private:
  static void Callback(void* user, Uint8* stream, int length);

  Clock now_;
  SDL_AudioDeviceID device_ = 0;
  Format format_;
  std::unique_ptr<Speaker> speaker_;  // made for the block the device took
};

}  // namespace haybop
