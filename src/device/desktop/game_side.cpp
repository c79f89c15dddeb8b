/*
 * Drives the game's key and delay calls: they leave by ProgramExit if the window has closed,
 * publish a changed picture, and only then read or wait. A message ends the link's wait but not
 * the game's, so the loops here take what is queued and wait again.
 */
#include "device/desktop/game_side.h"

#include <cstring>
#include <optional>
#include <utility>

#include "device/platform.h"

namespace haybop {

GameSide::GameSide(Screen& screen, GameLink& link, PictureMailbox& mailbox, WakeWindow wake)
    : screen_(screen), link_(link), mailbox_(mailbox), wake_(std::move(wake)) {}

void GameSide::LeaveIfClosed() {
  if (link_.Closing()) throw ProgramExit{0};
}

void GameSide::TakeMessages() {
  while (std::optional<std::string> message = link_.PopMessage()) {
    if (takeMessage_) takeMessage_(*message);
  }
}

void GameSide::Publish() {
  const bool newMode = mode_ != shownMode_;
  bool handed = false;
  if (mode_ == PictureMode::kGraphics) {
    const Area touched = screen_.TakeTouched(0);
    // A new palette alone changes the picture, even with no area touched.
    if (!newMode && touched.Empty() && screen_.palette == shownPalette_) return;
    const PictureMailbox::Handed result =
        mailbox_.PublishPage(screen_.pages[0], screen_.palette, touched);
    // The shown mode stays as it was here, so a mode not yet handed over is tried again at the
    // next call.
    if (!result.changed) return;
    shownPalette_ = screen_.palette;
    handed = result.wake;
  } else if (mode_ == PictureMode::kConsole) {
    if (!newMode && consoleVersion_ == shownConsoleVersion_) return;
    shownConsoleVersion_ = consoleVersion_;
    handed = mailbox_.PublishConsole(console_);
  } else {
    return;
  }
  shownMode_ = mode_;
  ++published_;
  if (handed && wake_) wake_();
}

bool GameSide::KeyPressed() {
  LeaveIfClosed();
  Publish();
  return link_.KeyWaiting();
}

std::uint8_t GameSide::ReadKey() {
  WaitForKey();
  return link_.PopKey();
}

void GameSide::WaitForKey() {
  LeaveIfClosed();
  Publish();
  // Nobody times a wait for a key: the timeline starts afresh after it.
  clock_.Restart();
  for (;;) {
    // Taken before each wait, as a handler may push the very key awaited.
    TakeMessages();
    const WaitEnd end = link_.WaitForKey();
    if (end == WaitEnd::kClosing) throw ProgramExit{0};
    if (end == WaitEnd::kKey) return;
  }
}

void GameSide::Delay(unsigned ms) {
  LeaveIfClosed();
  Publish();
  // Fixed once, outside the loop: if it lies 100 ms ahead and a message comes after 40, the next
  // sleep covers the other 60.
  const std::int64_t deadline = clock_.Deadline(link_.Clock().NowUs(), ms);
  for (;;) {
    TakeMessages();
    const WaitEnd end = link_.SleepUntil(deadline);
    if (end == WaitEnd::kClosing) throw ProgramExit{0};
    if (end == WaitEnd::kDeadline) return;
  }
}

GameClock::Mark GameSide::StampTone() {
  return clock_.Stamp(link_.Clock().NowUs());
}

}  // namespace haybop
