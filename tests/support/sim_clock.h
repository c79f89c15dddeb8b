// A clock for the tests of the game's waits: time moves only when someone
// sleeps on it, straight to the end of the sleep, and whatever the test has
// planned for that stretch (keys to type, another thread's work to run)
// happens on the way. Nothing really sleeps, so the waits cost nothing and
// their times come out exact.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>

#include "device/desktop/game_link.h"

namespace haybop::testing {

class SimClock : public WaitClock {
 public:
  // Called with the stretch (from, to] that a sleep is about to pass over,
  // with no lock held; it may push keys or close the link. Returns the time
  // at which it ended the sleep early (a key, the closing), or to.
  using Meanwhile = std::function<std::int64_t(std::int64_t from, std::int64_t to)>;

  std::int64_t NowUs() const override { return now_; }
  void WaitUntil(std::unique_lock<std::mutex>& lock, std::condition_variable&,
                 std::int64_t deadlineUs) override {
    lock.unlock();
    std::int64_t to = deadlineUs;
    if (meanwhile_) to = meanwhile_(now_, deadlineUs);
    // A wait without a deadline that nothing ends would never end: the
    // test is told, and the link closed so the wait gives up.
    if (to == kForever) {
      stuck_ = true;
      to = now_;
      if (stuckLink_ != nullptr) stuckLink_->Close();
    }
    now_ = std::max(now_, to);
    ++sleeps_;
    lock.lock();
  }

  void SetMeanwhile(Meanwhile meanwhile) { meanwhile_ = std::move(meanwhile); }
  void CloseWhenStuck(GameLink* link) { stuckLink_ = link; }
  // The game's own work between its waits; what was planned for that
  // stretch happens too (only a sleep can be ended early).
  void Spend(std::int64_t us) {
    if (meanwhile_) meanwhile_(now_, now_ + us);
    now_ += us;
  }
  bool Stuck() const { return stuck_; }
  int Sleeps() const { return sleeps_; }

 private:
  std::int64_t now_ = 0;
  Meanwhile meanwhile_;
  bool stuck_ = false;
  GameLink* stuckLink_ = nullptr;
  int sleeps_ = 0;
};

}  // namespace haybop::testing
