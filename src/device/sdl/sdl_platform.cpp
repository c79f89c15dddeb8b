#include "device/sdl/sdl_platform.h"

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "device/console.h"
#include "device/host/console_view.h"
#include "device/host/game_clock.h"
#include "device/host/key_queue.h"
#include "device/host/page_pixels.h"
#include "device/host/picture_fit.h"
#include "device/host/speaker.h"
#include "device/host/volume.h"
#include "device/sdl/keymap.h"

namespace haybop {

namespace {

constexpr char kTitle[] = "Haybop";
// With nothing to show or blink, a wait still looks at the window this often.
constexpr std::int64_t kIdleWaitUs = 500000;
// PC text blinks every 32 frames of 70 Hz.
constexpr std::int64_t kBlinkUs = 457000;
// A delay presents only with this much to spare beyond what presenting costs.
constexpr std::int64_t kPresentMarginUs = 1000;

enum class Mode { kNone, kGraphics, kConsole };

}  // namespace

struct SdlPlatform::Impl {
  Impl(SdlPlatform& owner, const HostSettings& start)
      : platform(owner), origin(std::chrono::steady_clock::now()), settings(start) {
    volume.SetPercent(start.volume);
    volume.SetMuted(start.muted);
  }

  SdlPlatform& platform;
  const std::chrono::steady_clock::time_point origin;
  // Full screen or not and the window's size as last seen (the volume is
  // kept below, where the speaker reads it).
  HostSettings settings;

  // Window.
  bool videoUp = false;
  SDL_Window* window = nullptr;
  SDL_Renderer* renderer = nullptr;
  SDL_Texture* source = nullptr;  // the picture at its own size
  SDL_Texture* stage = nullptr;   // the picture at a whole multiple of it
  int stageWidth = 0, stageHeight = 0;
  bool targets = false;
  Mode mode = Mode::kNone;
  Mode shownMode = Mode::kNone;
  std::vector<std::uint32_t> pixels = std::vector<std::uint32_t>(kConsolePixels);

  // What was shown last, to skip presenting what has not changed.
  Page shownPage{};
  std::uint32_t shownPaletteVersion = 0;
  std::uint64_t consoleVersion = 0, shownConsoleVersion = ~0ULL;
  bool shownBlink = false;
  bool blinking = false;  // some blinking text is there to be seen
  bool windowDirty = true;
  bool maybeDrawn = true;  // the game may have drawn since the last look
  std::int64_t lastPresentUs = -1000000000;
  std::int64_t presentCostUs = 0;  // the longest present of late, fading
  std::int64_t frameUs = 16667;
  int windowedWidth = 960, windowedHeight = 720;  // the size Alt+Enter gives

  // Keys and console.
  KeyQueue keys;
  bool dropText = false;  // the last key press's text is said by its codes
  TextConsole console;

  // Delay's deadlines and the stamps of tone changes.
  GameClock clock;

  // Audio. The speaker is made when the device says its block.
  SDL_AudioDeviceID audio = 0;
  int audioRate = 0, audioSamples = 0;
  std::unique_ptr<haybop::Speaker> speaker;
  std::uint64_t changes = 0, lateChanges = 0;
  std::int64_t latencySumUs = 0, latencyMaxUs = 0;
  // The player's volume, kept whether or not a device is open. It may be
  // set from any thread: volumeMutex guards it and the device it goes to,
  // which opens and closes under it too.
  mutable std::mutex volumeMutex;
  haybop::Volume volume;

  std::int64_t NowUs() const {
    return std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() -
                                                                 origin)
        .count();
  }

  // --- events -------------------------------------------------------------

  void Pump() {
    if (!videoUp) return;
    SDL_Event event;
    while (SDL_PollEvent(&event) != 0) Handle(event);
  }

  void Handle(const SDL_Event& event) {
    switch (event.type) {
      case SDL_QUIT:
        throw ProgramExit{0};
      case SDL_WINDOWEVENT:
        if (event.window.event == SDL_WINDOWEVENT_CLOSE) throw ProgramExit{0};
        windowDirty = true;
        break;
      case SDL_KEYDOWN: {
        const KeyPress press = TranslateSdlKey(event.key.keysym);
        // SDL sends a press's text right after the press itself.
        dropText = press.dropText;
        if (press.action == HostAction::kToggleFullscreen) {
          if (event.key.repeat == 0) ToggleFullscreen();
          break;
        }
        keys.Push(press.codes);
        break;
      }
      case SDL_TEXTINPUT:
        if (dropText) break;
        TranslateText(event.text.text, [this](std::uint8_t code) {
          keys.Push(KeyCodes{{code, 0}, 1});
        });
        break;
      case SDL_RENDER_DEVICE_RESET:
        DestroyTextures();
        windowDirty = true;
        break;
      case SDL_RENDER_TARGETS_RESET:
        windowDirty = true;
        break;
      default:
        break;
    }
  }

  // Notes whether the window is full screen and, when it is not, its size,
  // which Alt+Enter and the next start in a window go back to.
  void NoteWindowState() {
    if (window == nullptr) return;
    settings.fullscreen = (SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN) != 0;
    if (settings.fullscreen) return;
    int width = 0, height = 0;
    SDL_GetWindowSize(window, &width, &height);
    if (width <= 0 || height <= 0) return;
    windowedWidth = std::clamp(width, HostSettings::kMinWindowWidth, HostSettings::kMaxWindowSide);
    windowedHeight =
        std::clamp(height, HostSettings::kMinWindowHeight, HostSettings::kMaxWindowSide);
    settings.windowWidth = windowedWidth;
    settings.windowHeight = windowedHeight;
  }

  void ToggleFullscreen() {
    NoteWindowState();
    const bool full = settings.fullscreen;
    SDL_SetWindowFullscreen(window, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
    if (full) {
      // The window was made desktop-sized; back to the smaller window.
      SDL_SetWindowSize(window, windowedWidth, windowedHeight);
      SDL_SetWindowPosition(window, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED);
    }
    SDL_ShowCursor(full ? SDL_ENABLE : SDL_DISABLE);
    windowDirty = true;
    settings.fullscreen = !full;
    if (full) {
      settings.windowWidth = windowedWidth;
      settings.windowHeight = windowedHeight;
    }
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

  // When the next present may happen, and whether one is waiting for it.
  std::int64_t NextPresentUs() const { return lastPresentUs + frameUs; }

  // Presents when a refresh has passed and something changed.
  void PresentIfDue() {
    if (window == nullptr || mode == Mode::kNone) return;
    const std::int64_t now = NowUs();
    if (now < NextPresentUs()) return;
    // In the console the blink changes by itself; otherwise only the game changes things.
    if (!maybeDrawn && !windowDirty && mode != Mode::kConsole) return;
    maybeDrawn = false;
    if (!Changed(now)) return;
    Present(now);
    presentCostUs = std::max(NowUs() - now, presentCostUs - presentCostUs / 8);
  }

  bool EnsureTextures(int width, int height, const PictureLayout& layout) {
    int w = 0, h = 0;
    if (source != nullptr &&
        (SDL_QueryTexture(source, nullptr, nullptr, &w, &h) != 0 || w != width || h != height)) {
      SDL_DestroyTexture(source);
      source = nullptr;
    }
    if (source == nullptr) {
      source = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING,
                                 width, height);
      if (source == nullptr) return false;
      SDL_SetTextureScaleMode(source, SDL_ScaleModeNearest);
    }
    if (!targets) return true;
    if (stage != nullptr &&
        (stageWidth != layout.stageWidth || stageHeight != layout.stageHeight)) {
      SDL_DestroyTexture(stage);
      stage = nullptr;
    }
    if (stage == nullptr) {
      stage = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET,
                                layout.stageWidth, layout.stageHeight);
      if (stage == nullptr) {
        targets = false;  // one stage, nearest only
        return true;
      }
      SDL_SetTextureScaleMode(stage, SDL_ScaleModeLinear);
      stageWidth = layout.stageWidth;
      stageHeight = layout.stageHeight;
    }
    return true;
  }

  void DestroyTextures() {
    if (stage != nullptr) SDL_DestroyTexture(stage);
    if (source != nullptr) SDL_DestroyTexture(source);
    stage = source = nullptr;
  }

  void Present(std::int64_t now) {
    const bool inConsole = mode == Mode::kConsole;
    const int width = inConsole ? kConsoleWidth : kScreenWidth;
    const int height = inConsole ? kConsoleHeight : kScreenHeight;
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

    int outWidth = 0, outHeight = 0;
    if (SDL_GetRendererOutputSize(renderer, &outWidth, &outHeight) != 0) return;
    const PictureLayout layout = FitPicture(outWidth, outHeight, width, height);
    if (!EnsureTextures(width, height, layout)) return;
    SDL_UpdateTexture(source, nullptr, pixels.data(),
                      width * static_cast<int>(sizeof(std::uint32_t)));

    const SDL_Rect target{layout.x, layout.y, layout.width, layout.height};
    const bool exact = layout.stageWidth == layout.width && layout.stageHeight == layout.height;
    if (targets && stage != nullptr && !exact) {
      // Whole-number repeats first, then the one blended step to the target.
      SDL_SetRenderTarget(renderer, stage);
      SDL_RenderCopy(renderer, source, nullptr, nullptr);
      SDL_SetRenderTarget(renderer, nullptr);
      SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
      SDL_RenderClear(renderer);
      SDL_RenderCopy(renderer, stage, nullptr, &target);
    } else {
      SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
      SDL_RenderClear(renderer);
      SDL_RenderCopy(renderer, source, nullptr, &target);
    }
    SDL_RenderPresent(renderer);
  }

  // --- waiting ------------------------------------------------------------

  // Blocks until an event comes or (unless told not to show anything) the
  // next thing to show is due, for at most maxUs.
  void Wait(std::int64_t maxUs, bool toShow = true) {
    const std::int64_t now = NowUs();
    std::int64_t untilUs = now + std::min(maxUs, kIdleWaitUs);
    if (window != nullptr && toShow) {
      if (maybeDrawn || windowDirty) untilUs = std::min(untilUs, NextPresentUs());
      if (mode == Mode::kConsole && blinking) {
        const std::int64_t flip = (now / kBlinkUs + 1) * kBlinkUs;
        untilUs = std::min(untilUs, std::max(flip, NextPresentUs()));
      }
    }
    const std::int64_t waitUs = untilUs - now;
    if (waitUs <= 0) return;
    if (videoUp && waitUs >= 1500) {
      // Whole milliseconds on the event queue; the last fraction is slept below.
      SDL_WaitEventTimeout(nullptr,
                           static_cast<int>(waitUs / 1000 - 1 > 0 ? waitUs / 1000 - 1 : 1));
      return;
    }
    std::this_thread::sleep_for(std::chrono::microseconds(waitUs));
  }

  void WaitForAKey() {
    clock.Restart();
    for (;;) {
      Pump();
      if (!keys.Empty()) return;
      PresentIfDue();
      Wait(kIdleWaitUs);
    }
  }

  // --- audio --------------------------------------------------------------

  static void AudioCallback(void* user, Uint8* stream, int length) {
    auto* self = static_cast<Impl*>(user);
    const auto count = static_cast<std::size_t>(length) / sizeof(float);
    self->speaker->Render(self->NowUs(), std::span<float>(reinterpret_cast<float*>(stream), count));
  }

  void OpenAudio() {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return;  // no sound then, and no fuss
    SDL_AudioSpec want{};
    want.freq = ToneSynth::kSampleRate;
    want.format = AUDIO_F32SYS;
    want.channels = 1;
    want.samples = haybop::Speaker::kDefaultBlockSamples;
    want.callback = &Impl::AudioCallback;
    want.userdata = this;
    SDL_AudioSpec have{};
    const std::lock_guard<std::mutex> lock(volumeMutex);
    audio = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (audio == 0) {
      SDL_QuitSubSystem(SDL_INIT_AUDIO);
      return;
    }
    audioRate = have.freq;
    audioSamples = have.samples;
    speaker = std::make_unique<haybop::Speaker>(have.samples);
    speaker->OnPlaced([this](const haybop::Speaker::Placement& placed) {
      const std::int64_t latency = placed.dueUs - placed.gameUs;
      ++changes;
      if (placed.late) ++lateChanges;
      latencySumUs += latency;
      latencyMaxUs = std::max(latencyMaxUs, latency);
    });
    speaker->SetGain(volume.Gain());
    SDL_PauseAudioDevice(audio, 0);
  }

  void Post(unsigned hz) {
    // Stamped with or without a device, so the timeline is the same.
    const GameClock::Mark mark = clock.Stamp(NowUs());
    if (audio == 0) return;
    SDL_LockAudioDevice(audio);
    speaker->Post(mark.us, hz, mark.lostUs, mark.fresh);
    SDL_UnlockAudioDevice(audio);
  }

  template <typename Change>
  void ChangeVolume(Change change) {
    const std::lock_guard<std::mutex> lock(volumeMutex);
    change(volume);
    if (audio == 0) return;
    SDL_LockAudioDevice(audio);
    speaker->SetGain(volume.Gain());
    SDL_UnlockAudioDevice(audio);
  }

  // --- opening and closing ------------------------------------------------

  // SDL falls back on drivers that draw nowhere; a game nobody can see has
  // not opened, so unless SDL_VIDEODRIVER asks for one, only real displays count.
  static bool StartVideo(std::string& reason) {
    if (SDL_getenv("SDL_VIDEODRIVER") != nullptr) {
      if (SDL_InitSubSystem(SDL_INIT_VIDEO) == 0) return true;
      reason = SDL_GetError();
      return false;
    }
    std::string tried;
    auto note = [&tried](const std::string& text) { tried += (tried.empty() ? "" : "; ") + text; };
    for (int i = 0; i < SDL_GetNumVideoDrivers(); ++i) {
      const std::string name = SDL_GetVideoDriver(i);
      if (name == "offscreen" || name == "dummy" || name == "evdev") continue;
      // Asking a display server that is not there only fills the terminal with complaints.
      if (name == "x11" && SDL_getenv("DISPLAY") == nullptr) {
        note("no X display (DISPLAY is not set)");
        continue;
      }
      if (name == "wayland" && SDL_getenv("WAYLAND_DISPLAY") == nullptr) {
        note("no Wayland display (WAYLAND_DISPLAY is not set)");
        continue;
      }
      SDL_SetHint(SDL_HINT_VIDEODRIVER, name.c_str());
      if (SDL_InitSubSystem(SDL_INIT_VIDEO) == 0) return true;
      note(name + ": " + SDL_GetError());
    }
    SDL_ResetHint(SDL_HINT_VIDEODRIVER);
    reason = tried.empty() ? "no video driver" : tried;
    return false;
  }

  bool OpenWindow(std::string& reason) {
    SDL_SetHint(SDL_HINT_RENDER_VSYNC, "0");
    // The name the desktop and its sound mixer show for us.
    SDL_SetHint(SDL_HINT_APP_NAME, kTitle);
    if (!StartVideo(reason)) {
      SDL_Quit();
      return false;
    }
    videoUp = true;
    SDL_DisplayMode desktop{};
    int windowWidth = 960, windowHeight = 720;
    if (SDL_GetDesktopDisplayMode(0, &desktop) == 0) {
      // The size Alt+Enter goes back to: most of the desktop, at a whole scale where it can be.
      const PictureLayout fit =
          FitPicture(desktop.w * 4 / 5, desktop.h * 4 / 5, kScreenWidth, kScreenHeight);
      if (fit.width >= 320) {
        windowWidth = fit.width;
        windowHeight = fit.height;
      }
      if (desktop.refresh_rate > 0) frameUs = 1000000 / desktop.refresh_rate;
    }
    // A remembered size, unless the desktop has since become too small for it.
    if (settings.windowWidth > 0 && settings.windowHeight > 0 &&
        (desktop.w <= 0 ||
         (settings.windowWidth <= desktop.w && settings.windowHeight <= desktop.h))) {
      windowWidth = settings.windowWidth;
      windowHeight = settings.windowHeight;
    }
    windowedWidth = windowWidth;
    windowedHeight = windowHeight;
    // Full screen, the window is made as large as the desktop: where no
    // window manager turns it into a full-screen window, it still covers all
    // that the renderer draws on. Hidden until the renderer is there: a
    // renderer may replace the window it is given, and the desktop should
    // see only the one that stays.
    const bool full = settings.fullscreen;
    const int createWidth = full && desktop.w > 0 ? desktop.w : windowWidth;
    const int createHeight = full && desktop.h > 0 ? desktop.h : windowHeight;
    window = SDL_CreateWindow(kTitle, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, createWidth,
                              createHeight,
                              SDL_WINDOW_HIDDEN | (full ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) |
                                  SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (window != nullptr) {
      renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_TARGETTEXTURE);
      if (renderer == nullptr) renderer = SDL_CreateRenderer(window, -1, 0);
    }
    if (window == nullptr || renderer == nullptr) {
      reason = SDL_GetError();
      CloseWindow();
      return false;
    }
    SDL_RendererInfo info{};
    targets = SDL_GetRendererInfo(renderer, &info) == 0 &&
              (info.flags & SDL_RENDERER_TARGETTEXTURE) != 0 &&
              SDL_RenderTargetSupported(renderer) == SDL_TRUE;
    SDL_DisplayMode shown{};
    if (SDL_GetWindowDisplayMode(window, &shown) == 0 && shown.refresh_rate > 0) {
      frameUs = 1000000 / shown.refresh_rate;
    }
    SDL_SetWindowMinimumSize(window, 320, 240);
    SDL_ShowWindow(window);
    SDL_ShowCursor(full ? SDL_DISABLE : SDL_ENABLE);
    // The game has no use for the mouse; its moves need not wake a wait.
    for (const Uint32 type :
         {SDL_MOUSEMOTION, SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONUP, SDL_MOUSEWHEEL}) {
      SDL_EventState(type, SDL_IGNORE);
    }
    SDL_StartTextInput();
    OpenAudio();
    return true;
  }

  void CloseWindow() {
    NoteWindowState();
    if (audio != 0) {
      const std::lock_guard<std::mutex> lock(volumeMutex);
      SDL_CloseAudioDevice(audio);
      audio = 0;
    }
    DestroyTextures();
    if (renderer != nullptr) SDL_DestroyRenderer(renderer);
    if (window != nullptr) SDL_DestroyWindow(window);
    renderer = nullptr;
    window = nullptr;
    if (videoUp) SDL_Quit();
    videoUp = false;
    mode = Mode::kNone;
  }
};

SdlPlatform::SdlPlatform(const HostSettings& settings)
    : impl_(std::make_unique<Impl>(*this, settings)) {}

SdlPlatform::~SdlPlatform() {
  Shutdown();
}

bool SdlPlatform::OpenGraphics(std::string& reason) {
  if (impl_->window == nullptr && !impl_->OpenWindow(reason)) return false;
  impl_->mode = Mode::kGraphics;
  impl_->windowDirty = true;
  return true;
}

void SdlPlatform::CloseGraphics() {
  if (impl_->window == nullptr) return;
  impl_->mode = Mode::kConsole;
  impl_->windowDirty = true;
}

bool SdlPlatform::KeyPressed() {
  impl_->maybeDrawn = true;
  impl_->Pump();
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
    p.Pump();
    std::int64_t now = p.NowUs();
    // A present that would outlast the delay would make the game late; the
    // picture waits for the next call instead.
    const bool room = deadline - now > p.presentCostUs + kPresentMarginUs;
    if (room) {
      p.PresentIfDue();
      now = p.NowUs();
    }
    if (now >= deadline) break;
    p.Wait(deadline - now, room);
  }
}

std::uint32_t SdlPlatform::HundredthsOfDay() {
  const auto now = std::chrono::system_clock::now();
  const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
  std::tm local{};
  localtime_r(&seconds, &local);
  const auto sinceSecond = std::chrono::duration_cast<std::chrono::milliseconds>(
                               now - std::chrono::system_clock::from_time_t(seconds))
                               .count();
  const auto daySeconds =
      static_cast<std::uint32_t>((local.tm_hour * 60 + local.tm_min) * 60 + local.tm_sec);
  return daySeconds * 100 +
         static_cast<std::uint32_t>(std::clamp<long long>(sinceSecond / 10, 0, 99));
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
  impl_->CloseWindow();
}

void SdlPlatform::SetVolume(int percent) {
  impl_->ChangeVolume([percent](haybop::Volume& volume) { volume.SetPercent(percent); });
}

void SdlPlatform::SetMuted(bool muted) {
  impl_->ChangeVolume([muted](haybop::Volume& volume) { volume.SetMuted(muted); });
}

int SdlPlatform::Volume() const {
  const std::lock_guard<std::mutex> lock(impl_->volumeMutex);
  return impl_->volume.Percent();
}

bool SdlPlatform::Muted() const {
  const std::lock_guard<std::mutex> lock(impl_->volumeMutex);
  return impl_->volume.Muted();
}

SdlPlatform::SpeakerReport SdlPlatform::SpeakerStats() const {
  SpeakerReport report;
  if (impl_->audio == 0) return report;
  SDL_LockAudioDevice(impl_->audio);
  report.open = true;
  report.sampleRate = impl_->audioRate;
  report.bufferSamples = impl_->audioSamples;
  report.changes = impl_->changes;
  report.lateChanges = impl_->lateChanges;
  report.slips = impl_->clock.Slips();
  report.maxLatencyUs = impl_->latencyMaxUs;
  report.meanLatencyUs =
      impl_->changes == 0 ? 0 : impl_->latencySumUs / static_cast<std::int64_t>(impl_->changes);
  SDL_UnlockAudioDevice(impl_->audio);
  return report;
}

HostSettings SdlPlatform::CurrentSettings() const {
  impl_->NoteWindowState();
  HostSettings now = impl_->settings;
  now.volume = Volume();
  now.muted = Muted();
  return now;
}

}  // namespace haybop
