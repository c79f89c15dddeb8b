#include "device/sdl/sdl_platform.h"

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "device/console.h"
#include "device/host/console_view.h"
#include "device/host/game_clock.h"
#include "device/host/key_queue.h"
#include "device/host/page_pixels.h"
#include "device/host/time_of_day.h"
#include "device/sdl/audio_device.h"
#include "device/sdl/events.h"
#include "device/sdl/window.h"

namespace haybop {

namespace {

// With nothing to show or blink, a wait still looks at the window this often.
constexpr std::int64_t kIdleWaitUs = 500000;
// PC text blinks every 32 frames of 70 Hz.
constexpr std::int64_t kBlinkUs = 457000;

enum class Mode { kNone, kGraphics, kConsole };

}  // namespace

struct SdlPlatform::Impl {
  explicit Impl(SdlPlatform& owner)
      : platform(owner),
        origin(std::chrono::steady_clock::now()),
        audio([this] { return NowUs(); }),
        events(window, EventPump::Handlers{
                           [this](const KeyCodes& key) { keys.Push(key); },
                           [this] { windowDirty = true; },
                           [] { throw ProgramExit{0}; },
                       }) {}

  SdlPlatform& platform;
  const std::chrono::steady_clock::time_point origin;

  Window window;
  AudioDevice audio;
  SpeakerMeter* meter = nullptr;
  KeyQueue keys;
  EventPump events;
  TextConsole console;
  // Delay's deadlines and the stamps of tone changes.
  GameClock clock;

  // What was shown last, to skip presenting what has not changed.
  Mode mode = Mode::kNone;
  Mode shownMode = Mode::kNone;
  std::vector<std::uint32_t> pixels = std::vector<std::uint32_t>(kConsolePixels);
  Page shownPage{};
  std::uint32_t shownPaletteVersion = 0;
  std::uint64_t consoleVersion = 0, shownConsoleVersion = ~0ULL;
  bool shownBlink = false;
  bool blinking = false;  // some blinking text is there to be seen
  bool windowDirty = true;
  bool maybeDrawn = true;  // the game may have drawn since the last look
  std::int64_t lastPresentUs = -1000000000;

  std::int64_t NowUs() const {
    return std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() -
                                                                 origin)
        .count();
  }

  // --- presenting ---------------------------------------------------------

  bool BlinkOn(std::int64_t now) const { return (now / kBlinkUs) % 2 == 0; }

  bool Changed(std::int64_t now) const {
    if (windowDirty || shownMode != mode) return true;
    if (mode == Mode::kConsole) {
      return consoleVersion != shownConsoleVersion || (blinking && BlinkOn(now) != shownBlink);
    }
    const Screen& screen = platform.GetScreen();
    return screen.paletteVersion != shownPaletteVersion ||
           std::memcmp(screen.pages[0].data(), shownPage.data(), shownPage.size()) != 0;
  }

  // When the next present may happen.
  std::int64_t NextPresentUs() const { return lastPresentUs + window.RefreshUs(); }

  // Presents when a refresh has passed and something changed.
  void PresentIfDue() {
    if (!window.IsOpen() || mode == Mode::kNone) return;
    const std::int64_t now = NowUs();
    if (now < NextPresentUs()) return;
    // In the console the blink changes by itself; otherwise only the game changes things.
    if (!maybeDrawn && !windowDirty && mode != Mode::kConsole) return;
    maybeDrawn = false;
    if (!Changed(now)) return;
    Present(now);
  }

  void Present(std::int64_t now) {
    const bool inConsole = mode == Mode::kConsole;
    const Screen& screen = platform.GetScreen();
    if (inConsole) {
      if (consoleVersion != shownConsoleVersion) blinking = ShowsBlinkingText(console);
      DrawConsole(console, BlinkOn(now), pixels);
      shownConsoleVersion = consoleVersion;
      shownBlink = BlinkOn(now);
    } else {
      PageToArgb(screen, 0, std::span<std::uint32_t>(pixels).first(kPageBytes));
      shownPage = screen.pages[0];
      shownPaletteVersion = screen.paletteVersion;
    }
    shownMode = mode;
    windowDirty = false;
    lastPresentUs = now;
    window.Show(pixels, inConsole ? kConsoleWidth : kScreenWidth,
                inConsole ? kConsoleHeight : kScreenHeight);
  }

  // --- waiting ------------------------------------------------------------

  // Blocks until an event comes or the next thing to show is due, for at most maxUs.
  void Wait(std::int64_t maxUs) {
    const std::int64_t now = NowUs();
    std::int64_t untilUs = now + std::min(maxUs, kIdleWaitUs);
    if (window.IsOpen()) {
      if (maybeDrawn || windowDirty) untilUs = std::min(untilUs, NextPresentUs());
      if (mode == Mode::kConsole && blinking) {
        const std::int64_t flip = (now / kBlinkUs + 1) * kBlinkUs;
        untilUs = std::min(untilUs, std::max(flip, NextPresentUs()));
      }
    }
    const std::int64_t waitUs = untilUs - now;
    if (waitUs <= 0) return;
    if (window.IsOpen() && waitUs >= 1500) {
      // Whole milliseconds on the event queue; the last fraction is slept below.
      EventPump::Wait(static_cast<int>(waitUs / 1000 - 1 > 0 ? waitUs / 1000 - 1 : 1));
      return;
    }
    std::this_thread::sleep_for(std::chrono::microseconds(waitUs));
  }

  void WaitForAKey() {
    for (;;) {
      events.Pump();
      if (!keys.Empty()) return;
      PresentIfDue();
      Wait(kIdleWaitUs);
    }
  }

  void Post(unsigned hz) {
    if (!audio.GetFormat().open) return;
    audio.Post(clock.Stamp(NowUs()), hz);
  }

  // --- opening and closing ------------------------------------------------

  bool Open(std::string& reason) {
    if (!window.Open(reason)) {
      SDL_Quit();
      return false;
    }
    EventPump::StartInput();
    audio.Open(meter);
    return true;
  }

  void Close() {
    const bool wasOpen = window.IsOpen();
    audio.Close();
    window.Close();
    if (wasOpen) SDL_Quit();
    mode = Mode::kNone;
  }
};

SdlPlatform::SdlPlatform() : impl_(std::make_unique<Impl>(*this)) {}

SdlPlatform::~SdlPlatform() {
  Shutdown();
}

bool SdlPlatform::OpenGraphics(std::string& reason) {
  if (!impl_->window.IsOpen() && !impl_->Open(reason)) return false;
  impl_->mode = Mode::kGraphics;
  impl_->windowDirty = true;
  return true;
}

void SdlPlatform::CloseGraphics() {
  if (!impl_->window.IsOpen()) return;
  impl_->mode = Mode::kConsole;
  impl_->windowDirty = true;
}

bool SdlPlatform::KeyPressed() {
  impl_->maybeDrawn = true;
  impl_->events.Pump();
  impl_->PresentIfDue();
  return !impl_->keys.Empty();
}

std::uint8_t SdlPlatform::ReadKey() {
  impl_->maybeDrawn = true;
  impl_->WaitForAKey();
  return impl_->keys.Pop();
}

void SdlPlatform::WaitForKey() {
  impl_->maybeDrawn = true;
  impl_->WaitForAKey();
}

void SdlPlatform::StartTone(unsigned hz) {
  impl_->Post(hz);
}
void SdlPlatform::StopTone() {
  impl_->Post(0);
}

void SdlPlatform::Delay(unsigned ms) {
  Impl& p = *impl_;
  p.maybeDrawn = true;
  const std::int64_t deadline = p.clock.Deadline(p.NowUs(), ms);
  for (;;) {
    p.events.Pump();
    p.PresentIfDue();
    const std::int64_t now = p.NowUs();
    if (now >= deadline) break;
    p.Wait(deadline - now);
  }
}

std::uint32_t SdlPlatform::HundredthsOfDay() {
  return haybop::HundredthsOfDay(std::chrono::system_clock::now());
}

void SdlPlatform::ClrScr() {
  impl_->console.Clear();
  ++impl_->consoleVersion;
}

void SdlPlatform::TextColor(int color) {
  impl_->console.SetTextColor(color);
}

void SdlPlatform::WriteLine(std::string_view text) {
  impl_->console.WriteLine(text);
  ++impl_->consoleVersion;
  std::fwrite(text.data(), 1, text.size(), stdout);
  std::fputc('\n', stdout);
  std::fflush(stdout);
}

void SdlPlatform::Shutdown() {
  impl_->Close();
}

void SdlPlatform::MeasureSpeaker(SpeakerMeter* meter) {
  impl_->meter = meter;
}

SdlPlatform::AudioFormat SdlPlatform::Audio() const {
  const AudioDevice::Format format = impl_->audio.GetFormat();
  return AudioFormat{format.open, format.sampleRate, format.bufferSamples};
}

}  // namespace haybop
