// SDL's audio device around the speaker: mono floats at 48 kHz in small
// buffers, the callback rendering what the speaker has placed. Without a
// device the game runs silent and nobody is told.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <functional>

#include "device/host/speaker.h"
#include "device/host/speaker_meter.h"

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

  // Opens and starts the device; meter (kept by the caller) counts each
  // change placed, for measuring.
  void Open(SpeakerMeter* meter = nullptr);
  void Close();
  Format GetFormat() const { return format_; }

  // A tone change (hz 0: silence) at gameUs on the game's timeline.
  void Post(std::int64_t gameUs, unsigned hz);

 private:
  static void Callback(void* user, Uint8* stream, int length);

  Clock now_;
  SDL_AudioDeviceID device_ = 0;
  Format format_;
  Speaker speaker_;
};

}  // namespace haybop
