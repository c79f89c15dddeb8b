/*
 * Each round takes a new picture if there is one, tells the pacer what changed, shows the picture
 * when it is due and returns when to look again. The picture and its blink state stay between
 * rounds, so a blink can redraw without a new picture. Costs go into atomics for ReadStats.
 */
#include "device/desktop/present_loop.h"

#include <algorithm>

#include "device/host/console_view.h"

namespace haybop {

PresentLoop::PresentLoop(PictureMailbox& mailbox, Display& display, std::int64_t refreshUs)
    : mailbox_(mailbox), display_(display), pacer_(refreshUs) {}

std::int64_t PresentLoop::Round(const Clock& now) {
  std::int64_t start = now();
  if (mailbox_.Take(*current_)) {
    const bool console = current_->mode == PictureMode::kConsole;
    pacer_.Changed(console ? PresentPacer::kConsole : PresentPacer::kPage);
    blinking_ = console && ShowsBlinkingText(current_->console);
  }
  if (current_->mode == PictureMode::kNone) return PresentPacer::kNever;
  if (blinking_ && ConsoleBlinkOn(start) != shownBlink_) pacer_.Changed(PresentPacer::kConsole);
  if (pacer_.Due(start)) {
    shownBlink_ = ConsoleBlinkOn(start);
    display_.Show(*current_, shownBlink_);
    // What was shown is no longer news: the next showing reports only later changes.
    current_->changed = Area{};
    const std::int64_t end = now();
    pacer_.Presented(start, end);
    totalUs_.fetch_add(end - start, std::memory_order_relaxed);
    if (end - start > longestUs_.load(std::memory_order_relaxed)) {
      longestUs_.store(end - start, std::memory_order_relaxed);
    }
    // Counted last, with release, to pair with the acquire in ReadStats: a reader that sees this
    // count also sees the time that showing added.
    presents_.fetch_add(1, std::memory_order_release);
    start = end;
  }
  std::int64_t next = pacer_.NextUs();
  if (blinking_) next = std::min(next, NextConsoleBlinkUs(start));
  return next;
}

PresentLoop::Stats PresentLoop::ReadStats() const {
  Stats stats;
  stats.presents = presents_.load(std::memory_order_acquire);
  stats.totalUs = totalUs_.load(std::memory_order_relaxed);
  stats.longestUs = longestUs_.load(std::memory_order_relaxed);
  return stats;
}

bool PresentLoop::Park() {
  return mailbox_.Park(current_->serial);
}

}  // namespace haybop
