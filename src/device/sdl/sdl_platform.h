// The game on a desktop, through SDL2: page 0 in a window at 4:3, keys as PC
// key codes, the speaker as a band-limited square wave, Delay on one
// timeline, and the text console drawn in the same window. SDL stays inside
// the .cpp files, so the game's entry needs none of its headers.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "device/host/speaker_meter.h"
#include "device/platform.h"

namespace haybop {

class SdlPlatform : public Platform {
 public:
  SdlPlatform();
  ~SdlPlatform() override;

  bool OpenGraphics(std::string& reason) override;
  void CloseGraphics() override;
  bool KeyPressed() override;
  std::uint8_t ReadKey() override;
  void WaitForKey() override;
  void StartTone(unsigned hz) override;
  void StopTone() override;
  void Delay(unsigned ms) override;
  std::uint32_t HundredthsOfDay() override;
  void ClrScr() override;
  void TextColor(int color) override;
  void WriteLine(std::string_view text) override;
  // Closes the audio and the window and leaves SDL; safe to call twice.
  void Shutdown() override;

  // For measuring: meter (kept by the caller) counts every tone change the
  // speaker places from the next OpenGraphics on.
  void MeasureSpeaker(SpeakerMeter* meter);
  struct AudioFormat {
    bool open = false;
    int sampleRate = 0;
    int bufferSamples = 0;
  };
  AudioFormat Audio() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace haybop
