// The game's thread and the window's: keys typed in the window wait here
// for the game, in typing order, and the window closing (or a stop signal)
// ends every wait of the game at once. The waits run on a clock that is
// handed in, so tests can run the game's time without sleeping.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <limits>
#include <mutex>

#include "device/host/key_queue.h"

namespace haybop {

// Microseconds on one monotonic clock, and a sleep on it.
class WaitClock {
 public:
  static constexpr std::int64_t kForever = std::numeric_limits<std::int64_t>::max();

  virtual ~WaitClock() = default;
  virtual std::int64_t NowUs() const = 0;
  // Sleeps on wake (lock held on entry and on return) until deadlineUs, or
  // until wake is notified; kForever has no deadline. May return early.
  virtual void WaitUntil(std::unique_lock<std::mutex>& lock, std::condition_variable& wake,
                         std::int64_t deadlineUs) = 0;
};

// The real clock: steady time since the clock was made.
class SteadyWaitClock : public WaitClock {
 public:
  SteadyWaitClock() : origin_(std::chrono::steady_clock::now()) {}
  std::int64_t NowUs() const override;
  void WaitUntil(std::unique_lock<std::mutex>& lock, std::condition_variable& wake,
                 std::int64_t deadlineUs) override;

 private:
  std::chrono::steady_clock::time_point origin_;
};

class GameLink {
 public:
  explicit GameLink(WaitClock& clock) : clock_(clock) {}

  WaitClock& Clock() { return clock_; }

  // Window side (or a signal's).
  void PushKey(const KeyCodes& key);
  // From now on every wait of the game ends at once, and so does every later one.
  void Close();

  // Game side.
  bool Closing() const;
  bool KeyWaiting() const;
  std::uint8_t PopKey();  // 0 when none waits
  // Sleeps until deadlineUs; keys do not end it. False when cut short by the closing.
  bool SleepUntil(std::int64_t deadlineUs);
  // Until a key waits (it stays unread); false when the closing ends the wait.
  bool WaitForKey();

 private:
  WaitClock& clock_;
  mutable std::mutex mutex_;
  std::condition_variable sleepers_;    // woken by the closing only
  std::condition_variable keyWaiters_;  // and by keys
  KeyQueue keys_;
  bool closing_ = false;
};

}  // namespace haybop
