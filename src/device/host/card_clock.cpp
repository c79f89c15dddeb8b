/*
 * Each callback gives an estimate of when sample 0 was due. OriginUs takes the smallest estimate
 * of a recent window, while Tick also gathers the smallest of each epoch, and CloseEpoch turns the
 * drift between the oldest and newest epochs kept into fastness_.
 */
#include "device/host/card_clock.h"

#include <algorithm>

#include "device/host/tone_synth.h"

namespace haybop {

namespace {

// The card may run up to a tenth fast and still be followed.
constexpr double kMaxFastness = 0.1;

}  // namespace

CardClock::CardClock(int blockSamples)
    : blockUs_(static_cast<std::int64_t>(blockSamples) * 1000000 / ToneSynth::kSampleRate) {}

void CardClock::Tick(std::int64_t nowUs, std::int64_t position) {
  const Seen seen{nowUs, nowUs - position * 1000000 / ToneSynth::kSampleRate};
  recent_[ticks_ % kRecent] = seen;
  ++ticks_;
  if (ticks_ <= kSettleTicks) return;  // the rush says nothing of the rate
  if (!inEpoch_) {
    inEpoch_ = true;
    epoch_ = seen;
  } else if (nowUs - epoch_.atUs >= kEpochUs) {
    CloseEpoch();
    epoch_ = seen;
  } else {
    // atUs stays at the epoch's start, since the length test above measures from it.
    epoch_.originUs = std::min(epoch_.originUs, seen.originUs);
  }
}

void CardClock::CloseEpoch() {
  if (epochCount_ == kEpochs) {
    std::copy(epochs_.begin() + 1, epochs_.end(), epochs_.begin());
    --epochCount_;
  }
  epochs_[epochCount_++] = epoch_;
  if (epochCount_ < kEpochsForRate) return;
  // A fast card's samples come due ever earlier against the game's clock.
  const Seen& first = epochs_[0];
  const Seen& last = epochs_[epochCount_ - 1];
  // An origin that falls by 22500 us over 750000 us gives 0.03; a slow card gives a negative rate,
  // which the clamp makes 0.
  const double rate = static_cast<double>(first.originUs - last.originUs) /
                      static_cast<double>(last.atUs - first.atUs);
  fastness_ = std::clamp(rate, 0.0, kMaxFastness);
}

std::int64_t CardClock::OriginUs() const {
  if (ticks_ == 0) return 0;
  const auto count = static_cast<std::size_t>(std::min<std::uint64_t>(ticks_, kRecent));
  const std::int64_t latest = recent_[(ticks_ - 1) % kRecent].atUs;
  std::int64_t origin = recent_[(ticks_ - 1) % kRecent].originUs;
  for (std::size_t i = 0; i < count; ++i) {
    // Old callbacks must age out: on a slow card their lower origins would otherwise hold the
    // minimum down.
    if (latest - recent_[i].atUs <= kWindowUs) origin = std::min(origin, recent_[i].originUs);
  }
  if (ticks_ < kSettleTicks) origin -= kSettleBlocks * blockUs_;
  return origin;
}

}  // namespace haybop
