// The window thread's round: take the newest picture the game handed over,
// show it when the pacer says so (the console's blinking text blinks on its
// own), and say when to look again. The showing itself is the display's.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>

#include "device/desktop/picture_mailbox.h"
#include "device/host/console_view.h"
#include "device/host/present_pacer.h"

namespace haybop {

class PresentLoop {
 public:
  class Display {
   public:
    virtual ~Display() = default;
    // blinkOn: whether blinking console text is showing at this moment.
    // picture.changed says what changed since the last showing (the whole
    // page after the window changed); the rest is on the display already.
    virtual void Show(const Picture& picture, bool blinkOn) = 0;
  };
  using Clock = std::function<std::int64_t()>;

  PresentLoop(PictureMailbox& mailbox, Display& display, std::int64_t refreshUs = 16667);

  void SetRefresh(std::int64_t refreshUs) { pacer_.SetRefresh(refreshUs); }
  // The window was uncovered, resized, toggled or lost its textures.
  void WindowChanged() {
    pacer_.Changed(PresentPacer::kWindow);
    current_->changed = Area::Whole();
  }

  // One round; now is read before and after a showing. Returns when the
  // next round is due, PresentPacer::kNever when only a new picture or an
  // event can bring one.
  std::int64_t Round(const Clock& now);
  // Before sleeping until a round far off: asks the game to wake the window
  // with its next picture. False when one already waits: no sleep then.
  bool Park();
  void Unpark() { mailbox_.Unpark(); }

  const PresentPacer& Pacer() const { return pacer_; }
  const Picture& Current() const { return *current_; }

  // What the showings cost so far; any thread may ask.
  struct Stats {
    std::uint64_t presents = 0;
    std::int64_t totalUs = 0;
    std::int64_t longestUs = 0;
  };
  Stats ReadStats() const;

 private:
  PictureMailbox& mailbox_;
  Display& display_;
  PresentPacer pacer_;
  std::unique_ptr<Picture> current_ = std::make_unique<Picture>();
  bool blinking_ = false;  // the current console has blinking text that shows
  bool shownBlink_ = true;
  std::atomic<std::uint64_t> presents_{0};
  std::atomic<std::int64_t> totalUs_{0};
  std::atomic<std::int64_t> longestUs_{0};
};

}  // namespace haybop
