// The game on a desktop, through SDL2: page 0 in a window at 4:3, keys as PC
// key codes, the speaker as a band-limited square wave, Delay on one
// timeline, and the text console drawn in the same window. SDL stays inside
// the .cpp files, so the game's entry needs none of its headers.
//
// Run keeps the calling thread for SDL's video (the window, its events and
// every showing of the picture) and runs the game on a thread of its own,
// so showing the picture never makes the game late. SDL's audio thread and
// the one that takes the stop signals make four in all. The game
// itself stays on its one thread; the platform's calls below are the game's,
// but for Run, Stop, PushMessage, Shutdown, the volume, CurrentSettings,
// MeasureSpeaker and Audio.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "device/desktop/host_settings.h"
#include "device/desktop/speaker_meter.h"
#include "device/platform.h"

namespace haybop {

class SdlPlatform : public Platform {
 public:
  // Starts full screen or in a window as the settings say (a window takes
  // their size when they have one, else a size to fit the desktop), at
  // their volume.
  explicit SdlPlatform(const HostSettings& settings = HostSettings{});
  ~SdlPlatform() override;

  // Runs game on a thread of its own while this thread serves the window,
  // until game returns; returns what it returned (the code of a ProgramExit
  // that game let through). Call it on the program's main thread, once at a
  // time.
  int Run(const std::function<int()>& game);
  // Ends the game's waits as closing the window does, and keeps a window
  // not yet opened from opening; from any thread (a stop signal's), at any
  // time, before Run too.
  void Stop();

  // A message from outside for the game (another machine's link, a host
  // feature), from any thread: it ends the game's current wait, and the
  // taker gets it on the game's thread; the wait then goes on, so a Delay
  // still lasts in full. The taker may push keys. Set it before Run;
  // without one, messages are dropped.
  void PushMessage(std::string message);
  void SetMessageTaker(std::function<void(const std::string& message)> take);

  // Opens the window; only while Run runs.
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
  // Closes the audio and the window and leaves SDL; safe to call twice. On the thread that called
  // Run, after it returned.
  void Shutdown() override;

  // The desktop's picture for the window, size x size pixels of 0xAARRGGBB;
  // copied, and given to the window when it opens. Before Run.
  void SetWindowIcon(std::span<const std::uint32_t> pixels, int size);

  // The speaker's volume, 0 to 100 per cent (default 60), and a mute that
  // keeps it; from any thread, gliding, never clicking. The volume keys in
  // the window step it by 10.
  void SetVolume(int percent);
  void SetMuted(bool muted);
  int Volume() const;
  bool Muted() const;

  // The settings as they stand: full screen or a window as the player left
  // it, the window's last size (0 x 0 if no window was ever shown or
  // given), and the volume. Right after Shutdown too, which notes them.
  HostSettings CurrentSettings() const;

  // For measuring: how often the game's timeline has slipped (it fell
  // behind); on the game's thread.
  std::uint64_t Slips() const;
  // For measuring: meter (kept by the caller) counts every tone change the
  // speaker places from the next OpenGraphics on.
  void MeasureSpeaker(SpeakerMeter* meter);
  struct AudioFormat {
    bool open = false;
    int sampleRate = 0;
    int bufferSamples = 0;
  };
  AudioFormat Audio() const;
  // What showing the picture has cost so far, from any thread.
  struct PresentReport {
    std::uint64_t presents = 0;
    std::int64_t totalUs = 0;
    std::int64_t longestUs = 0;
  };
  PresentReport Presenting() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace haybop
