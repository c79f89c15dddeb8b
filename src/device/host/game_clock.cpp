/*
 * Both public calls run CatchUp first, so the timeline is settled against now before it is read or
 * moved on.
 */
#include "device/host/game_clock.h"

namespace haybop {

void GameClock::CatchUp(std::int64_t nowUs) {
  if (!started_) {
    started_ = running_ = true;
    timeline_ = nowUs;
    return;
  }
  const std::int64_t behind = nowUs - timeline_;
  if (running_ && behind <= slackUs_) return;
  if (running_) ++slips_;
  if (!running_) fresh_ = true;
  running_ = true;
  // A timeline still ahead of now stays put: with timeline_ 5000 and now 4000, behind is -1000 and
  // nothing is lost.
  if (behind > 0) {
    lostUs_ += behind;
    timeline_ = nowUs;
  }
}

GameClock::Mark GameClock::Stamp(std::int64_t nowUs) {
  CatchUp(nowUs);
  const Mark mark{timeline_, lostUs_, fresh_};
  lostUs_ = 0;
  fresh_ = false;
  return mark;
}

std::int64_t GameClock::Deadline(std::int64_t nowUs, unsigned ms) {
  CatchUp(nowUs);
  timeline_ += static_cast<std::int64_t>(ms) * 1000;
  return timeline_;
}

}  // namespace haybop
