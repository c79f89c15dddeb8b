// The game's half of a desktop platform whose window lives on a thread of
// its own: Delay on the game's timeline, keys from the link, tone changes
// stamped on the timeline, the text console, and the picture handed to the
// window at every call of the game that finds it changed: only the part of
// page 0 the drawing operations touched is looked at, and only the rows of
// it that differ from what was handed over last are handed on. Nothing here
// waits for the window, so a window that is slow to show (or never does)
// cannot make the game late. Every call leaves through ProgramExit (status
// 0) once the window has closed. Messages from outside are handed, on the
// game's thread, to a handler at every wait of the game; a wait goes on
// afterwards, so a Delay still lasts in full.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "device/console.h"
#include "device/desktop/game_link.h"
#include "device/desktop/picture_mailbox.h"
#include "device/host/game_clock.h"
#include "device/screen.h"

namespace haybop {

class GameSide {
 public:
  // Called when the window's thread must be woken to see a new picture.
  using WakeWindow = std::function<void()>;
  // Takes a message from outside, on the game's thread; it may push keys.
  using TakeMessage = std::function<void(const std::string& message)>;

  GameSide(Screen& screen, GameLink& link, PictureMailbox& mailbox, WakeWindow wake);

  // Without one, messages are dropped as they come.
  void SetMessageTaker(TakeMessage take) { takeMessage_ = std::move(take); }

  void SetMode(PictureMode mode) { mode_ = mode; }
  PictureMode Mode() const { return mode_; }

  // The console; say when it changed.
  TextConsole& Console() { return console_; }
  void ConsoleChanged() { ++consoleVersion_; }

  bool KeyPressed();
  std::uint8_t ReadKey();
  void WaitForKey();
  void Delay(unsigned ms);
  // Where a tone change made now goes on the timeline.
  GameClock::Mark StampTone();
  // How often the timeline has slipped, for measuring.
  std::uint64_t Slips() const { return clock_.Slips(); }

  // Hands the picture to the window if it changed since the last time.
  void Publish();
  std::uint64_t Published() const { return published_; }

 private:
  void LeaveIfClosed();
  void TakeMessages();

  Screen& screen_;
  GameLink& link_;
  PictureMailbox& mailbox_;
  WakeWindow wake_;
  TakeMessage takeMessage_;
  GameClock clock_;
  PictureMode mode_ = PictureMode::kNone;
  TextConsole console_;
  std::uint64_t consoleVersion_ = 0;
  std::uint64_t shownConsoleVersion_ = 0;
  // What was handed over last, but for the page, which the mailbox keeps.
  PictureMode shownMode_ = PictureMode::kNone;
  EgaPalette shownPalette_ = kDefaultPalette;
  std::uint64_t published_ = 0;
};

}  // namespace haybop
