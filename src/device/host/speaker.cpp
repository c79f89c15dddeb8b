#include "device/host/speaker.h"

#include <algorithm>
#include <cstdlib>

#include "device/host/game_clock.h"

namespace haybop {

namespace {

// A flood of changes between two callbacks keeps only the latest ones.
constexpr std::size_t kMaxPending = 4096;
// Beyond the slack and the block: for callbacks that come a little early.
constexpr std::int64_t kMarginUs = 2000;
// A fast card's reserve lasts this long a run of the longest tones (the
// loser's 100 ms frames are 2.5 s), and is never more than kMaxReserveUs.
constexpr double kReserveSpanUs = 3000000;
constexpr std::int64_t kMaxReserveUs = 200000;

// Microseconds as samples, rounded down (also below zero), so that two
// times a whole number of milliseconds apart are exactly 48 samples a
// millisecond apart.
std::int64_t Samples(std::int64_t us) {
  const std::int64_t scaled = us * ToneSynth::kSampleRate;
  std::int64_t samples = scaled / 1000000;
  if (scaled % 1000000 < 0) --samples;
  return samples;
}

std::int64_t Microseconds(std::int64_t samples) {
  return samples * 1000000 / ToneSynth::kSampleRate;
}

}  // namespace

Speaker::Speaker(int blockSamples, std::int64_t slackUs)
    : latencyUs_(slackUs + Microseconds(blockSamples) + kMarginUs), card_(blockSamples) {
  pending_.reserve(64);
}

void Speaker::Post(std::int64_t gameUs, unsigned hz, std::int64_t lostUs, bool fresh) {
  if (!pending_.empty() && (pending_.back().gameUs >= gameUs || pending_.size() >= kMaxPending)) {
    pending_.back().hz = hz;
    pending_.back().lostUs += lostUs;
    pending_.back().fresh |= fresh;
    return;
  }
  pending_.push_back({gameUs, hz, lostUs, fresh});
}

Speaker::Placement Speaker::Place(const Change& change, std::int64_t here, std::int64_t originUs) {
  const auto reserve =
      std::min(kMaxReserveUs, static_cast<std::int64_t>(card_.Fastness() * kReserveSpanUs));
  // Where the card's clock would have it: the latency after it was made.
  const std::int64_t base = Samples(change.gameUs + latencyUs_ - originUs);
  const std::int64_t ideal = base + Samples(reserve);
  Placement placed{change.gameUs, change.hz, 0, 0, 0, false};
  if (!placed_) {
    placed.sample = std::max(ideal, here);
  } else {
    // The distance of the delays from the change before, and the time lost in it.
    const std::int64_t span = std::max<std::int64_t>(0, change.gameUs - lastUs_);
    const std::int64_t lost = std::min(span, change.lostUs);
    const std::int64_t nominal = lastSample_ + Samples(span);
    const std::int64_t kept = Samples(span - lost);
    const std::int64_t nudge = std::min(kMaxNudgeSamples, kept / 8);
    std::int64_t at = nominal;
    if (std::abs(ideal - nominal) > kDeadZoneSamples) {
      // The sound before the change waits a little (a card that runs
      // fast) or gives a little back (a slow one); where the game lost
      // time it may give all of that back, and after a wait for a key the
      // latency is set right whole. The delays are kept.
      const std::int64_t lowest = lastSample_ + kept - nudge;
      at = change.fresh ? std::max(ideal, lowest) : std::clamp(ideal, lowest, nominal + nudge);
    }
    if (at < here) {
      // Its sample has gone: out at once, with the latency again (the
      // reserve is left to the nudges), so the changes after it do not
      // come too late as well.
      placed.late = true;
      at = std::max(here, base);
    }
    placed.sample = at;
    placed.nudge = at - nominal;
  }
  placed.dueUs = originUs + Microseconds(placed.sample);
  placed_ = true;
  lastUs_ = change.gameUs;
  lastSample_ = placed.sample;
  lastHz_ = change.hz;
  return placed;
}

void Speaker::Render(std::int64_t nowUs, std::span<float> out) {
  const std::int64_t here = synth_.Position();
  card_.Tick(nowUs, here);
  const std::int64_t origin = card_.OriginUs();
  for (const Change& change : pending_) {
    if (placed_ && change.hz == lastHz_) {
      // No change to hear, so no end of a tone or silence: its time lost
      // goes to the next change.
      carried_.lostUs += change.lostUs;
      carried_.fresh |= change.fresh;
      continue;
    }
    Change carried = change;
    carried.lostUs += carried_.lostUs;
    carried.fresh |= carried_.fresh;
    carried_ = {0, 0, 0, false};
    const Placement placed = Place(carried, here, origin);
    synth_.Schedule(placed.sample, change.hz);
    if (onPlaced_) onPlaced_(placed);
  }
  pending_.clear();
  synth_.Render(out);
}

}  // namespace haybop
