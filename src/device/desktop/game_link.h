// The game's thread and the window's: keys typed in the window wait here
// for the game, in typing order, and the window closing (or a stop signal)
// ends every wait of the game at once. Messages from outside (another
// machine's link, a host feature's thread) wait here too, and end a wait of
// the game so it can take them. The waits run on a clock that is handed
// in, so tests can run the game's time without sleeping.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <limits>
#include <mutex>
#include <optional>
#include <string>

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

// What ended a wait of the game.
enum class WaitEnd : std::uint8_t { kDeadline, kKey, kMessage, kClosing };

class GameLink {
 public:
  explicit GameLink(WaitClock& clock) : clock_(clock) {}

  WaitClock& Clock() { return clock_; }

  // Window side (or a signal's).
  void PushKey(const KeyCodes& key);
  // From now on every wait of the game ends at once, and so does every later one.
  void Close();
  // Outside: a message for the game, in the order sent; any wait of the
  // game ends to take it.
  void PushMessage(std::string message);

  // Game side.
  bool Closing() const;
  bool KeyWaiting() const;
  std::uint8_t PopKey();  // 0 when none waits
  std::optional<std::string> PopMessage();
  // Sleeps until deadlineUs; keys do not end it, a waiting message or the
  // closing does (the closing first, when both).
  WaitEnd SleepUntil(std::int64_t deadlineUs);
  // Until a key waits (it stays unread), a message waits, the closing, or
  // deadlineUs, whichever comes first.
  WaitEnd WaitForKey(std::int64_t deadlineUs = WaitClock::kForever);

 private:
  WaitClock& clock_;
  mutable std::mutex mutex_;
  std::condition_variable sleepers_;    // woken by the closing and messages
  std::condition_variable keyWaiters_;  // and by keys
  KeyQueue keys_;
  std::deque<std::string> messages_;
  bool closing_ = false;
};

}  // namespace haybop
