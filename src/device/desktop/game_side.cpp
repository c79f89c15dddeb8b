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
  const Page& page = screen_.pages[0];
  bool changed = mode_ != shown_.mode;
  if (mode_ == PictureMode::kGraphics) {
    changed = changed || screen_.palette != shown_.palette ||
              std::memcmp(page.data(), shown_.page.data(), page.size()) != 0;
  } else if (mode_ == PictureMode::kConsole) {
    changed = changed || consoleVersion_ != shownConsoleVersion_;
  }
  if (!changed) return;
  shown_.mode = mode_;
  if (mode_ == PictureMode::kGraphics) {
    shown_.palette = screen_.palette;
    shown_.page = page;
  } else if (mode_ == PictureMode::kConsole) {
    shown_.console = console_;
    shownConsoleVersion_ = consoleVersion_;
  }
  ++shown_.serial;
  if (mailbox_.Publish(shown_) && wake_) wake_();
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
    TakeMessages();
    const WaitEnd end = link_.WaitForKey();
    if (end == WaitEnd::kClosing) throw ProgramExit{0};
    if (end == WaitEnd::kKey) return;
  }
}

void GameSide::Delay(unsigned ms) {
  LeaveIfClosed();
  Publish();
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
