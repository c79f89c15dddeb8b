// The game's timeline, which Delay and the speaker share. Delays run to
// deadlines: the previous deadline plus the delay, so a run of delays keeps
// its rhythm whatever the drawing between them costs, or now plus the delay
// once the game has fallen more than a little behind. A tone change is
// stamped with the deadline just reached while the game is on time, so a
// beep between two delays lasts exactly its delay; later than that it is
// stamped with the clock, and the next delay counts from the stamp.
// Microseconds on one monotonic clock; no SDL.
#pragma once

#include <cstdint>

namespace haybop {

class GameClock {
 public:
  // How far past its deadline a tone change still counts as on time. The
  // speaker's latency must cover this and one audio buffer, or a change
  // made this late could miss its sample.
  static constexpr std::int64_t kOnTimeUs = 3000;
  // How far behind a delay may start and still keep the rhythm.
  static constexpr std::int64_t kBehindUs = 5000;

  // The time of a tone change made at nowUs.
  std::int64_t Stamp(std::int64_t nowUs);
  // The end of a delay of ms begun at nowUs; the timeline's new deadline.
  std::int64_t Deadline(std::int64_t nowUs, unsigned ms);

 private:
  std::int64_t deadline_ = 0;
  std::int64_t lastStamp_ = 0;
};

}  // namespace haybop
