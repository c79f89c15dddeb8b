// The game's timeline, which Delay and the speaker share. Delay(ms) moves it
// on by exactly ms, and a delay sleeps until the timeline's new time: the
// drawing between two delays comes out of the second one, so a run of
// delays keeps its rhythm. A tone change is stamped with the timeline's
// time, so what is heard between two changes is exactly the delays between
// them, however late the game woke up for the second.
//
// Where the game has fallen further behind than its slack (a busy machine,
// a long piece of drawing), the timeline slips on to now, once, and the
// rhythm goes on from there: no delay is ever cut short to catch up, and
// the time lost goes to the tone or silence that was sounding. After a wait
// for a key the timeline starts afresh. Microseconds on one monotonic
// clock; no SDL.
#pragma once

#include <cstdint>

namespace haybop {

class GameClock {
 public:
  // How far behind its timeline the game may run and still keep it, and
  // catch up: the desktop's. The speaker's latency covers the slack, as a
  // change is made up to this late.
  static constexpr std::int64_t kSlackUs = 3000;

  explicit GameClock(std::int64_t slackUs = kSlackUs) : slackUs_(slackUs) {}
  std::int64_t SlackUs() const { return slackUs_; }

  // A tone change's place on the timeline, and how much of the time since
  // the change before it was not the game's delays but time lost (slips,
  // waits for a key): the speaker may give that back, the delays never;
  // fresh when a wait for a key came in between, which nobody times.
  struct Mark {
    std::int64_t us = 0;
    std::int64_t lostUs = 0;
    bool fresh = false;
  };

  // The mark of a tone change made at nowUs.
  Mark Stamp(std::int64_t nowUs);
  // The end of a delay of ms begun at nowUs: the timeline's new time.
  std::int64_t Deadline(std::int64_t nowUs, unsigned ms);
  // The next call starts the timeline afresh from its now (after a wait for
  // a key, whose length is nobody's delay).
  void Restart() { running_ = false; }

  // How often the timeline has slipped, for measuring.
  std::uint64_t Slips() const { return slips_; }

 private:
  void CatchUp(std::int64_t nowUs);

  std::int64_t slackUs_;
  bool started_ = false;
  bool running_ = false;
  std::int64_t timeline_ = 0;
  std::int64_t lostUs_ = 0;  // since the last stamp
  bool fresh_ = false;       // restarted since the last stamp
  std::uint64_t slips_ = 0;
};

}  // namespace haybop
