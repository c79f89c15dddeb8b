#include "device/host/game_clock.h"

#include <algorithm>

namespace haybop {

std::int64_t GameClock::Stamp(std::int64_t nowUs) {
  // Whole milliseconds off the timeline, so two stamps are a whole number
  // of milliseconds apart, as the delays between them are.
  const std::int64_t stamp = nowUs - deadline_ <= kOnTimeUs ? deadline_ : nowUs / 1000 * 1000;
  lastStamp_ = std::max(stamp, lastStamp_);
  return lastStamp_;
}

std::int64_t GameClock::Deadline(std::int64_t nowUs, unsigned ms) {
  const std::int64_t length = static_cast<std::int64_t>(ms) * 1000;
  std::int64_t deadline = std::max(deadline_, lastStamp_) + length;
  // Far behind (after a long wait for a key, say): a new rhythm from now
  // rather than a rush to catch up.
  if (deadline < nowUs - kBehindUs) deadline = nowUs + length;
  deadline_ = deadline;
  return deadline;
}

}  // namespace haybop
