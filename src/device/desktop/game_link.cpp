/*
 * Hands keys and messages from other threads to the game through two queues and a closing flag,
 * all behind one mutex. A push changes its queue under the lock and notifies after releasing it.
 * The waits check their conditions and go to sleep under that same lock, so no wake-up is lost in
 * between, and they check again after each return, since the clock may return early.
 */
#include "device/desktop/game_link.h"

#include <utility>

namespace haybop {

std::int64_t SteadyWaitClock::NowUs() const {
  return std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() -
                                                               origin_)
      .count();
}

void SteadyWaitClock::WaitUntil(std::unique_lock<std::mutex>& lock, std::condition_variable& wake,
                                std::int64_t deadlineUs) {
  // Adding kForever to the origin would overflow, so a wait without deadline takes the plain form.
  if (deadlineUs == kForever) {
    wake.wait(lock);
    return;
  }
  wake.wait_until(lock, origin_ + std::chrono::microseconds(deadlineUs));
}

void GameLink::PushKey(const KeyCodes& key) {
  {
    const std::lock_guard lock(mutex_);
    keys_.Push(key);
  }
  // Only the key waiters are woken: a key must not cut a SleepUntil short.
  keyWaiters_.notify_all();
}

void GameLink::PushMessage(std::string message) {
  {
    const std::lock_guard lock(mutex_);
    messages_.push_back(std::move(message));
  }
  sleepers_.notify_all();
  keyWaiters_.notify_all();
}

void GameLink::Close() {
  {
    const std::lock_guard lock(mutex_);
    closing_ = true;
  }
  sleepers_.notify_all();
  keyWaiters_.notify_all();
}

bool GameLink::Closing() const {
  const std::lock_guard lock(mutex_);
  return closing_;
}

bool GameLink::KeyWaiting() const {
  const std::lock_guard lock(mutex_);
  return !keys_.Empty();
}

std::uint8_t GameLink::PopKey() {
  const std::lock_guard lock(mutex_);
  return keys_.Pop();
}

std::optional<std::string> GameLink::PopMessage() {
  const std::lock_guard lock(mutex_);
  if (messages_.empty()) return std::nullopt;
  std::string message = std::move(messages_.front());
  messages_.pop_front();
  return message;
}

WaitEnd GameLink::SleepUntil(std::int64_t deadlineUs) {
  std::unique_lock lock(mutex_);
  for (;;) {
    if (closing_) return WaitEnd::kClosing;
    // A message comes before a passed deadline, and it stays queued: a caller that waits again
    // without popping it gets kMessage at once.
    if (!messages_.empty()) return WaitEnd::kMessage;
    if (clock_.NowUs() >= deadlineUs) return WaitEnd::kDeadline;
    clock_.WaitUntil(lock, sleepers_, deadlineUs);
  }
}

WaitEnd GameLink::WaitForKey(std::int64_t deadlineUs) {
  std::unique_lock lock(mutex_);
  for (;;) {
    if (closing_) return WaitEnd::kClosing;
    if (!keys_.Empty()) return WaitEnd::kKey;
    if (!messages_.empty()) return WaitEnd::kMessage;
    if (deadlineUs != WaitClock::kForever && clock_.NowUs() >= deadlineUs) {
      return WaitEnd::kDeadline;
    }
    clock_.WaitUntil(lock, keyWaiters_, deadlineUs);
  }
}

}  // namespace haybop
