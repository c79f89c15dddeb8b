#include "device/sdl/sdl_platform.h"

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "device/desktop/game_link.h"
#include "device/desktop/game_side.h"
#include "device/desktop/picture_mailbox.h"
#include "device/desktop/present_loop.h"
#include "device/desktop/time_of_day.h"
#include "device/host/console_view.h"
#include "device/host/page_pixels.h"
#include "device/host/volume.h"
#include "device/sdl/audio_device.h"
#include "device/sdl/events.h"
#include "device/sdl/window.h"

namespace haybop {

namespace {

// With nothing to show or blink, the window's thread still looks at its
// events this often.
constexpr std::int64_t kIdleWaitUs = 500000;
// How long the window's title shows a new volume.
constexpr std::int64_t kVolumeTitleUs = 1500000;

// The picture as pixels, into the window.
class WindowDisplay : public PresentLoop::Display {
 public:
  explicit WindowDisplay(Window& window) : window_(window) {}

  void Show(const Picture& picture, bool blinkOn) override {
    if (picture.mode == PictureMode::kConsole) {
      DrawConsole(picture.console, blinkOn, pixels_);
      window_.Show(pixels_, kConsoleWidth, kConsoleHeight);
    } else {
      PageToArgb(picture.page, picture.palette,
                 std::span<std::uint32_t>(pixels_).first(kPageBytes));
      window_.Show(pixels_, kScreenWidth, kScreenHeight);
    }
  }

 private:
  Window& window_;
  std::vector<std::uint32_t> pixels_ = std::vector<std::uint32_t>(kConsolePixels);
};

}  // namespace

struct SdlPlatform::Impl {
  Impl(SdlPlatform& owner, const HostSettings& start)
      : settings(start),
        link(clock),
        game(owner.GetScreen(), link, mailbox, [this] { WakeWindow(); }),
        window(start),
        audio([this] { return clock.NowUs(); }),
        display(window),
        loop(mailbox, display),
        events(window, EventPump::Handlers{
                           [this](const KeyCodes& key) { link.PushKey(key); },
                           [this](HostAction action, bool repeat) { OnVolumeKey(action, repeat); },
                           [this] { loop.WindowChanged(); },
                           [this] { link.Close(); },
                       }) {
    volume.SetPercent(start.volume);
    volume.SetMuted(start.muted);
  }

  // What the platform started from; the window and the volume keep their
  // own state, read back by CurrentSettings.
  const HostSettings settings;

  // The game's side.
  SteadyWaitClock clock;
  GameLink link;
  PictureMailbox mailbox;
  GameSide game;
  bool graphicsOpen = false;  // the game's own note that the window opened for it

  // The window's side.
  Window window;
  std::vector<std::uint32_t> icon;
  int iconSize = 0;
  AudioDevice audio;
  SpeakerMeter* meter = nullptr;
  // The player's volume. Set from the window's thread (its keys) and from
  // any other (SetVolume); volumeMutex guards it and its way to the device,
  // which opens and closes under it too.
  mutable std::mutex volumeMutex;
  haybop::Volume volume;
  WindowDisplay display;
  PresentLoop loop;
  EventPump events;
  // While SDL's video is up a wake goes through its event queue; the lock
  // keeps a late wake (a stop signal's) from meeting SDL on its way out.
  std::mutex wakeMutex;
  bool videoUp = false;

  // Between the two: the game's request for the window, and its end.
  std::mutex mutex;
  std::condition_variable changed;
  bool running = false;
  bool openAsked = false;
  bool openDone = false;
  bool openOk = false;
  std::string openReason;
  bool gameDone = false;

  void WakeWindow() {
    {
      const std::lock_guard lock(wakeMutex);
      if (videoUp) {
        SDL_Event wake{};
        wake.type = SDL_USEREVENT;
        SDL_PushEvent(&wake);
      }
    }
    { const std::lock_guard lock(mutex); }
    changed.notify_all();
  }

  // On the window's thread.
  void OpenWindow() {
    std::string reason;
    bool ok = window.Open(reason);
    if (ok) {
      if (iconSize > 0) window.SetIcon(icon, iconSize);
      EventPump::StartInput();
      {
        const std::lock_guard lock(volumeMutex);
        audio.Open(volume.Gain(), meter);
      }
      loop.SetRefresh(window.RefreshUs());
      const std::lock_guard lock(wakeMutex);
      videoUp = true;
    } else {
      SDL_Quit();
    }
    const std::lock_guard lock(mutex);
    openAsked = false;
    openDone = true;
    openOk = ok;
    openReason = reason;
    changed.notify_all();
  }

  // The window's thread until the game is done: the game's requests, the
  // window's events and the showings, sleeping in between.
  void ServeWindow() {
    for (;;) {
      {
        std::unique_lock lock(mutex);
        if (openAsked) {
          lock.unlock();
          OpenWindow();
          continue;
        }
        if (gameDone) return;
        if (!window.IsOpen()) {
          changed.wait(lock, [this] { return openAsked || gameDone; });
          continue;
        }
      }
      events.Pump();
      window.RestoreTitleIfDue(clock.NowUs());
      const std::int64_t now = clock.NowUs();
      const std::int64_t next = loop.Round([this] { return clock.NowUs(); });
      const std::int64_t after = clock.NowUs();
      // A round far off (or none) needs the game's next picture to wake it.
      const bool far = next == PresentPacer::kNever || next - now > loop.Pacer().RefreshUs();
      if (far && !loop.Park()) continue;
      const std::int64_t waitUs =
          std::min(next == PresentPacer::kNever ? kIdleWaitUs : next - after, kIdleWaitUs);
      if (waitUs > 0) EventPump::Wait(static_cast<int>(std::max<std::int64_t>(1, waitUs / 1000)));
      if (far) loop.Unpark();
    }
  }

  template <typename Change>
  void ChangeVolume(Change change) {
    const std::lock_guard lock(volumeMutex);
    change(volume);
    audio.SetGain(volume.Gain());
  }

  // On the window's thread: Ctrl+Minus and Ctrl+Plus step the volume (and
  // unmute), Ctrl+0 mutes and unmutes; the title says the level a moment.
  void OnVolumeKey(HostAction action, bool repeat) {
    std::optional<std::string> title;
    ChangeVolume([&](haybop::Volume& v) { title = PressVolumeKey(v, action, repeat); });
    if (title) window.FlashTitle(*title, clock.NowUs() + kVolumeTitleUs);
  }

  // On the game's thread.
  bool AskForWindow(std::string& reason) {
    std::unique_lock lock(mutex);
    if (!running) {
      reason = "the window is opened only while the platform runs the game";
      return false;
    }
    openAsked = true;
    openDone = false;
    changed.notify_all();
    changed.wait(lock, [this] { return openDone; });
    reason = openReason;
    return openOk;
  }

  void Close() {
    bool wasUp = false;
    {
      const std::lock_guard lock(wakeMutex);
      wasUp = std::exchange(videoUp, false);
    }
    {
      const std::lock_guard lock(volumeMutex);
      audio.Close();
    }
    window.Close();
    if (wasUp) SDL_Quit();
  }
};

SdlPlatform::SdlPlatform(const HostSettings& settings)
    : impl_(std::make_unique<Impl>(*this, settings)) {}

SdlPlatform::~SdlPlatform() {
  Shutdown();
}

int SdlPlatform::Run(const std::function<int()>& game) {
  Impl& p = *impl_;
  // The stop signals are the program's, taken by a thread of their own;
  // SDL's handlers would only turn them into a quit event the game might not see.
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  {
    const std::lock_guard lock(p.mutex);
    p.running = true;
    p.gameDone = false;
  }
  int status = 1;
  std::thread player([&] {
    // The game keeps time to the millisecond and needs little of a core, so
    // it asks to go first when the machine is busy, as SDL's own sound
    // thread does; where the system says no, it runs as any other thread.
    SDL_SetThreadPriority(SDL_THREAD_PRIORITY_HIGH);
    try {
      status = game();
    } catch (const ProgramExit& exit) {
      status = exit.code;
    } catch (...) {
      status = 1;
    }
    {
      const std::lock_guard lock(p.mutex);
      p.gameDone = true;
    }
    p.WakeWindow();
  });
  p.ServeWindow();
  player.join();
  const std::lock_guard lock(p.mutex);
  p.running = false;
  return status;
}

void SdlPlatform::Stop() {
  impl_->link.Close();
  impl_->WakeWindow();
}

bool SdlPlatform::OpenGraphics(std::string& reason) {
  Impl& p = *impl_;
  // A stop that came before the window was asked for: no window at all.
  if (p.link.Closing()) throw ProgramExit{0};
  if (!p.graphicsOpen) {
    if (!p.AskForWindow(reason)) return false;
    p.graphicsOpen = true;
  }
  p.game.SetMode(PictureMode::kGraphics);
  return true;
}

void SdlPlatform::CloseGraphics() {
  if (!impl_->graphicsOpen) return;
  impl_->game.SetMode(PictureMode::kConsole);
}

bool SdlPlatform::KeyPressed() {
  return impl_->game.KeyPressed();
}

std::uint8_t SdlPlatform::ReadKey() {
  return impl_->game.ReadKey();
}

void SdlPlatform::WaitForKey() {
  impl_->game.WaitForKey();
}

// Stamped with or without a device, so the timeline is the same.
void SdlPlatform::StartTone(unsigned hz) {
  const GameClock::Mark mark = impl_->game.StampTone();
  if (impl_->audio.GetFormat().open) impl_->audio.Post(mark, hz);
}

void SdlPlatform::StopTone() {
  const GameClock::Mark mark = impl_->game.StampTone();
  if (impl_->audio.GetFormat().open) impl_->audio.Post(mark, 0);
}

void SdlPlatform::Delay(unsigned ms) {
  impl_->game.Delay(ms);
}

std::uint32_t SdlPlatform::HundredthsOfDay() {
  return haybop::HundredthsOfDay(std::chrono::system_clock::now());
}

void SdlPlatform::ClrScr() {
  impl_->game.Console().Clear();
  impl_->game.ConsoleChanged();
}

void SdlPlatform::TextColor(int color) {
  impl_->game.Console().SetTextColor(color);
}

void SdlPlatform::WriteLine(std::string_view text) {
  impl_->game.Console().WriteLine(text);
  impl_->game.ConsoleChanged();
  // Where nobody reads standard output any more, the line is only lost.
  std::fwrite(text.data(), 1, text.size(), stdout);
  std::fputc('\n', stdout);
  std::fflush(stdout);
  std::clearerr(stdout);
}

void SdlPlatform::Shutdown() {
  impl_->Close();
  impl_->graphicsOpen = false;
}

void SdlPlatform::SetWindowIcon(std::span<const std::uint32_t> pixels, int size) {
  if (size <= 0 ||
      pixels.size() < static_cast<std::size_t>(size) * static_cast<std::size_t>(size)) {
    return;
  }
  impl_->icon.assign(pixels.begin(), pixels.end());
  impl_->iconSize = size;
}

void SdlPlatform::SetVolume(int percent) {
  impl_->ChangeVolume([percent](haybop::Volume& v) { v.SetPercent(percent); });
}

void SdlPlatform::SetMuted(bool muted) {
  impl_->ChangeVolume([muted](haybop::Volume& v) { v.SetMuted(muted); });
}

int SdlPlatform::Volume() const {
  const std::lock_guard lock(impl_->volumeMutex);
  return impl_->volume.Percent();
}

bool SdlPlatform::Muted() const {
  const std::lock_guard lock(impl_->volumeMutex);
  return impl_->volume.Muted();
}

HostSettings SdlPlatform::CurrentSettings() const {
  HostSettings now = impl_->settings;
  impl_->window.NoteState(now);
  now.volume = Volume();
  now.muted = Muted();
  return now;
}

std::uint64_t SdlPlatform::Slips() const {
  return impl_->game.Slips();
}

void SdlPlatform::MeasureSpeaker(SpeakerMeter* meter) {
  impl_->meter = meter;
}

SdlPlatform::AudioFormat SdlPlatform::Audio() const {
  const AudioDevice::Format format = impl_->audio.GetFormat();
  return AudioFormat{format.open, format.sampleRate, format.bufferSamples};
}

SdlPlatform::PresentReport SdlPlatform::Presenting() const {
  const PresentLoop::Stats stats = impl_->loop.ReadStats();
  return PresentReport{stats.presents, stats.totalUs, stats.longestUs};
}

}  // namespace haybop
