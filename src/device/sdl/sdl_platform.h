// The game on a desktop, through SDL2: page 0 in a window at 4:3, keys as PC
// key codes, the speaker as a band-limited square wave, Delay on one
// timeline, and the text console drawn in the same window. SDL stays inside
// the .cpp, so the game's entry needs none of its headers.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "device/host/host_settings.h"
#include "device/platform.h"

namespace haybop {

class SdlPlatform : public Platform {
 public:
  // Starts full screen or in a window as the settings say; a window takes
  // their size when they have one, and otherwise a size to fit the desktop.
  explicit SdlPlatform(const HostSettings& settings = HostSettings{});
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

  // The speaker's volume, 0 to 100 per cent in steps of 10 (default 60),
  // and a mute that keeps it; from any thread, gliding, never clicking.
  void SetVolume(int percent);
  void SetMuted(bool muted);
  int Volume() const;
  bool Muted() const;

  // How the speaker has done so far, for measuring: the time from a tone
  // change on the game's clock to its first sample going out, how often
  // the game fell behind (the timeline slipped), and how many changes
  // found their sample already played.
  struct SpeakerReport {
    bool open = false;
    int sampleRate = 0;
    int bufferSamples = 0;
    std::uint64_t changes = 0;
    std::uint64_t lateChanges = 0;
    std::uint64_t slips = 0;
    std::int64_t meanLatencyUs = 0;
    std::int64_t maxLatencyUs = 0;
  };
  SpeakerReport SpeakerStats() const;

  // The settings as they stand: full screen or a window as the player left
  // it, the window's last size (0 x 0 if no window was ever shown or given),
  // and the volume. Still right after Shutdown, which notes them first.
  HostSettings CurrentSettings() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace haybop
