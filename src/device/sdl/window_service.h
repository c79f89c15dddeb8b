// The desktop's window thread: it opens the window when the game asks and
// tells the game how that went (the open/done handshake), then serves the
// window's events and every showing of the picture, sleeping in between,
// until the game is done. The game's thread only asks, wakes and says it is
// done; keys and the close button reach it through the game link.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <span>
#include <string>
#include <vector>

#include "device/desktop/game_link.h"
#include "device/desktop/host_settings.h"
#include "device/desktop/picture_mailbox.h"
#include "device/desktop/present_loop.h"
#include "device/host/console_view.h"
#include "device/host/pc_keys.h"
#include "device/sdl/events.h"
#include "device/sdl/window.h"

namespace haybop {

// The picture as pixels, into the window.
class WindowDisplay : public PresentLoop::Display {
 public:
  explicit WindowDisplay(Window& window) : window_(window) {}
  void Show(const Picture& picture, bool blinkOn) override;

 private:
  Window& window_;
  std::vector<std::uint8_t> console_;  // the console as colour indices
};

class WindowService {
 public:
  struct Hooks {
    // On the window's thread, once the window has opened: what must start
    // on SDL's thread after its video (the audio device).
    std::function<void()> opened;
    // On the window's thread: a volume key, and whether it repeats.
    std::function<void(HostAction action, bool repeat)> volumeKey;
  };

  WindowService(const HostSettings& start, WaitClock& clock, GameLink& link,
                PictureMailbox& mailbox, Hooks hooks);

  // The window's picture for the desktop, given to the window when it opens.
  void SetIcon(std::span<const std::uint32_t> pixels, int size);

  // On the thread that runs the game: Begin before the game starts, Serve
  // until the game is done, End after.
  void Begin();
  void Serve();
  void End();

  // On the game's thread: opens the window (only between Begin and End) and
  // waits until it opened or failed; on failure says why in reason.
  bool AskForWindow(std::string& reason);
  // The game has returned; Serve returns.
  void GameDone();
  // From any thread: the window's thread is to look at the mailbox and the
  // requests again.
  void Wake();

  // No more wakes through SDL; beforeWindowGoes runs while SDL is still up
  // (the audio closes there); then the window closes and SDL ends. On the
  // thread that ran Serve, after it returned; safe to call twice.
  void Close(const std::function<void()>& beforeWindowGoes);

  Window& GetWindow() { return window_; }
  const Window& GetWindow() const { return window_; }
  const PresentLoop& Loop() const { return loop_; }

 private:
  void OpenWindow();

  WaitClock& clock_;
  Hooks hooks_;
  Window window_;
  std::vector<std::uint32_t> icon_;
  int iconSize_ = 0;
  WindowDisplay display_;
  PresentLoop loop_;
  EventPump events_;
  // While SDL's video is up a wake goes through its event queue; the lock
  // keeps a late wake (a stop signal's) from meeting SDL on its way out.
  std::mutex wakeMutex_;
  bool videoUp_ = false;

  // Between the two threads: the game's request for the window, and its end.
  std::mutex mutex_;
  std::condition_variable changed_;
  bool running_ = false;
  bool openAsked_ = false;
  bool openDone_ = false;
  bool openOk_ = false;
  std::string openReason_;
  bool gameDone_ = false;
};

}  // namespace haybop
