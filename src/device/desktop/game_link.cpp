#include "device/desktop/game_link.h"

namespace haybop {

std::int64_t SteadyWaitClock::NowUs() const {
  return std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() -
                                                               origin_)
      .count();
}

void SteadyWaitClock::WaitUntil(std::unique_lock<std::mutex>& lock, std::condition_variable& wake,
                                std::int64_t deadlineUs) {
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

bool GameLink::SleepUntil(std::int64_t deadlineUs) {
  std::unique_lock lock(mutex_);
  while (!closing_ && clock_.NowUs() < deadlineUs) clock_.WaitUntil(lock, sleepers_, deadlineUs);
  return !closing_;
}

bool GameLink::WaitForKey() {
  std::unique_lock lock(mutex_);
  while (!closing_ && keys_.Empty()) clock_.WaitUntil(lock, keyWaiters_, WaitClock::kForever);
  return !closing_;
}

}  // namespace haybop
