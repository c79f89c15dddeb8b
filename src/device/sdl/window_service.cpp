/*
 * Keeps the window on one thread while the game's thread reaches it through flags. mutex_ guards
 * the requests and results, signalled by changed_; wakeMutex_ guards only whether a wake may enter
 * SDL's event queue. Until a window is open, Serve sleeps on changed_; after that it pumps events,
 * lets the present loop show pictures through WindowDisplay, and sleeps in EventPump::Wait.
 */
#include "device/sdl/window_service.h"

#include <SDL.h>

#include <algorithm>
#include <utility>

#include "device/host/page_pixels.h"

namespace haybop {

namespace {

// With nothing to show or blink, the window's thread still looks at its
// events this often.
constexpr std::int64_t kIdleWaitUs = 500000;

}  // namespace

void WindowDisplay::Show(const Picture& picture, bool blinkOn) {
  if (picture.mode == PictureMode::kConsole) {
    // Made when first needed: most games never show the console.
    console_.resize(kConsolePixels);
    DrawConsoleIndices(picture.console, blinkOn, console_);
    window_.Show(console_, kTextColors, kConsoleWidth, kConsoleHeight,
                 Area{0, 0, kConsoleWidth - 1, kConsoleHeight - 1});
  } else {
    window_.Show(picture.page, PaletteArgb(picture.palette), kScreenWidth, kScreenHeight,
                 picture.changed);
  }
}

// Some handlers hold link by reference and others hold this, so link must outlive the service and
// the service must stay where it was built.
WindowService::WindowService(const HostSettings& start, WaitClock& clock, GameLink& link,
                             PictureMailbox& mailbox, Hooks hooks)
    : clock_(clock),
      hooks_(std::move(hooks)),
      window_(start),
      display_(window_),
      loop_(mailbox, display_),
      events_(window_, EventPump::Handlers{
                           [&link](const KeyCodes& key) { link.PushKey(key); },
                           [this](HostAction action, bool repeat) {
                             if (hooks_.volumeKey) hooks_.volumeKey(action, repeat);
                           },
                           [this] { loop_.WindowChanged(); },
                           [&link] { link.Close(); },
                       }) {}

void WindowService::SetIcon(std::span<const std::uint32_t> pixels, int size) {
  icon_.assign(pixels.begin(), pixels.end());
  iconSize_ = size;
}

void WindowService::Begin() {
  const std::lock_guard lock(mutex_);
  running_ = true;
  gameDone_ = false;
}

void WindowService::End() {
  const std::lock_guard lock(mutex_);
  running_ = false;
}

void WindowService::GameDone() {
  {
    const std::lock_guard lock(mutex_);
    gameDone_ = true;
  }
  // Outside the block above, as Wake locks mutex_ itself and a thread must not lock it twice.
  Wake();
}

void WindowService::Wake() {
  {
    const std::lock_guard lock(wakeMutex_);
    if (videoUp_) {
      SDL_Event wake{};
      wake.type = SDL_USEREVENT;
      SDL_PushEvent(&wake);
    }
  }
  { const std::lock_guard lock(mutex_); }
  // The brief lock of mutex_ just before means a waiter has either yet to check its flags or is
  // already asleep, so this notify cannot fall between the two.
  changed_.notify_all();
}

// On the window's thread.
void WindowService::OpenWindow() {
  std::string reason;
  const bool ok = window_.Open(reason);
  if (ok) {
    if (iconSize_ > 0) window_.SetIcon(icon_, iconSize_);
    EventPump::StartInput();
    if (hooks_.opened) hooks_.opened();
    loop_.SetRefresh(window_.RefreshUs());
    const std::lock_guard lock(wakeMutex_);
    videoUp_ = true;
  } else {
    SDL_Quit();
  }
  const std::lock_guard lock(mutex_);
  openAsked_ = false;
  openDone_ = true;
  openOk_ = ok;
  openReason_ = reason;
  changed_.notify_all();
}

void WindowService::Serve() {
  for (;;) {
    {
      std::unique_lock lock(mutex_);
      // Looked at before gameDone_, so that an asker is answered rather than left waiting when
      // both are set.
      if (openAsked_) {
        lock.unlock();
        OpenWindow();
        continue;
      }
      if (gameDone_) return;
      if (!window_.IsOpen()) {
        changed_.wait(lock, [this] { return openAsked_ || gameDone_; });
        continue;
      }
    }
    events_.Pump();
    window_.RestoreTitleIfDue(clock_.NowUs());
    const std::int64_t now = clock_.NowUs();
    const std::int64_t next = loop_.Round([this] { return clock_.NowUs(); });
    const std::int64_t after = clock_.NowUs();
    // A round far off (or none) needs the game's next picture to wake it.
    const bool far = next == PresentPacer::kNever || next - now > loop_.Pacer().RefreshUs();
    if (far && !loop_.Park()) continue;
    // Counted from after, not now, so the time the round took comes off the wait: due 10000 us
    // after now, with 4000 spent, leaves 6000.
    const std::int64_t waitUs =
        std::min(next == PresentPacer::kNever ? kIdleWaitUs : next - after, kIdleWaitUs);
    // Whole milliseconds, rounded down so as not to oversleep, but at least one: 6700 us waits 6,
    // 700 us waits 1.
    if (waitUs > 0) EventPump::Wait(static_cast<int>(std::max<std::int64_t>(1, waitUs / 1000)));
    if (far) loop_.Unpark();
  }
}

bool WindowService::AskForWindow(std::string& reason) {
  std::unique_lock lock(mutex_);
  if (!running_) {
    reason = "the window is opened only while the platform runs the game";
    return false;
  }
  openAsked_ = true;
  // Cleared under the same lock as the request, so the wait below cannot take an earlier opening's
  // result for this one.
  openDone_ = false;
  changed_.notify_all();
  changed_.wait(lock, [this] { return openDone_; });
  reason = openReason_;
  return openOk_;
}

void WindowService::Close(const std::function<void()>& beforeWindowGoes) {
  bool wasUp = false;
  {
    const std::lock_guard lock(wakeMutex_);
    // A second call, or one after a failed opening, finds false here and skips SDL_Quit.
    wasUp = std::exchange(videoUp_, false);
  }
  if (beforeWindowGoes) beforeWindowGoes();
  window_.Close();
  if (wasUp) SDL_Quit();
}

}  // namespace haybop
