#include "device/sdl/sdl_platform.h"

#include <SDL.h>

#include <chrono>
#include <cstdio>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <utility>

#include "device/desktop/game_link.h"
#include "device/desktop/game_side.h"
#include "device/desktop/picture_mailbox.h"
#include "device/desktop/thread_priority.h"
#include "device/desktop/time_of_day.h"
#include "device/host/volume.h"
#include "device/sdl/audio_device.h"
#include "device/sdl/window_service.h"

namespace haybop {

namespace {

// How long the window's title shows a new volume.
constexpr std::int64_t kVolumeTitleUs = 1500000;

}  // namespace

struct SdlPlatform::Impl {
  Impl(SdlPlatform& owner, const HostSettings& start)
      : settings(start),
        link(clock),
        game(owner.GetScreen(), link, mailbox, [this] { service.Wake(); }),
        service(start, clock, link, mailbox,
                WindowService::Hooks{
                    [this] {
                      const std::lock_guard lock(volumeMutex);
                      audio.Open(volume.Gain(), meter);
                    },
                    [this](HostAction action, bool repeat) { OnVolumeKey(action, repeat); },
                }),
        audio([this] { return clock.NowUs(); }) {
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
  WindowService service;
  AudioDevice audio;
  SpeakerMeter* meter = nullptr;
  // The player's volume. Set from the window's thread (its keys) and from
  // any other (SetVolume); volumeMutex guards it and its way to the device,
  // which opens and closes under it too.
  mutable std::mutex volumeMutex;
  haybop::Volume volume;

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
    if (title) service.GetWindow().FlashTitle(*title, clock.NowUs() + kVolumeTitleUs);
  }

  void Close() {
    service.Close([this] {
      const std::lock_guard lock(volumeMutex);
      audio.Close();
    });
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
  p.service.Begin();
  int status = 1;
  std::thread player([&] {
    // The game keeps time to the millisecond and needs little of a core, so
    // it asks to go first when the machine is busy: real-time where the
    // system grants it, else as high as SDL gets it (as its own sound
    // thread asks); where the system says no, it runs as any other thread.
    if (SDL_SetThreadPriority(SDL_THREAD_PRIORITY_TIME_CRITICAL) != 0)
      SDL_SetThreadPriority(SDL_THREAD_PRIORITY_HIGH);
    AskRealTimeScheduling();
    try {
      status = game();
    } catch (const ProgramExit& exit) {
      status = exit.code;
    } catch (...) {
      status = 1;
    }
    p.service.GameDone();
  });
  // The showings keep up on a busy machine too; they cost little now.
  SDL_SetThreadPriority(SDL_THREAD_PRIORITY_HIGH);
  p.service.Serve();
  player.join();
  p.service.End();
  return status;
}

void SdlPlatform::Stop() {
  impl_->link.Close();
  impl_->service.Wake();
}

void SdlPlatform::PushMessage(std::string message) {
  impl_->link.PushMessage(std::move(message));
}

void SdlPlatform::SetMessageTaker(std::function<void(const std::string& message)> take) {
  impl_->game.SetMessageTaker(std::move(take));
}

bool SdlPlatform::OpenGraphics(std::string& reason) {
  Impl& p = *impl_;
  // A stop that came before the window was asked for: no window at all.
  if (p.link.Closing()) throw ProgramExit{0};
  if (!p.graphicsOpen) {
    if (!p.service.AskForWindow(reason)) return false;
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
  impl_->service.SetIcon(pixels, size);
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
  impl_->service.GetWindow().NoteState(now);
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
  const PresentLoop::Stats stats = impl_->service.Loop().ReadStats();
  return PresentReport{stats.presents, stats.totalUs, stats.longestUs};
}

}  // namespace haybop
