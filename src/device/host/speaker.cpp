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

Speaker::Speaker(int blockSamples)
    : latencyUs_(GameClock::kSlackUs + Microseconds(blockSamples) + kMarginUs),
      card_(blockSamples) {
  pending_.reserve(64);
}

void Speaker::Post(std::int64_t gameUs, unsigned hz, std::int64_t lostUs) {
  if (!pending_.empty() && (pending_.back().gameUs >= gameUs || pending_.size() >= kMaxPending)) {
    pending_.back().hz = hz;
    pending_.back().lostUs += lostUs;
    return;
  }
  pending_.push_back({gameUs, hz, lostUs});
}

Speaker::Placement Speaker::Place(const Change& change, std::int64_t here, std::int64_t originUs) {
  const auto reserve =
      std::min(kMaxReserveUs, static_cast<std::int64_t>(card_.Fastness() * kReserveSpanUs));
  // Where the card's clock would have it: the latency after it was made.
  const std::int64_t ideal = Samples(change.gameUs + latencyUs_ + reserve - originUs);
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
      // Time lost is free: there the latency is set right whole, and only
      // the delays are kept. Elsewhere the sound before the change waits a
      // little (a card that runs fast) or gives a little back (a slow one).
      at = lost > 0 ? std::max(ideal, lastSample_ + kept - nudge)
                    : std::clamp(ideal, nominal - nudge, nominal + nudge);
    }
    if (at < here) {
      // Its sample has gone: out at once, with the whole latency again, so
      // the changes after it do not come too late as well.
      placed.late = true;
      at = std::max(here, ideal);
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
      carriedLostUs_ += change.lostUs;
      continue;
    }
    Change carried = change;
    carried.lostUs += carriedLostUs_;
    carriedLostUs_ = 0;
    const Placement placed = Place(carried, here, origin);
    synth_.Schedule(placed.sample, change.hz);
    if (onPlaced_) onPlaced_(placed);
  }
  pending_.clear();
  synth_.Render(out);
}

}  // namespace haybop
