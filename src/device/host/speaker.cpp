#include "device/host/speaker.h"

#include <algorithm>
#include <cstdlib>

namespace haybop {

namespace {

// A flood of changes between two callbacks keeps only the latest ones.
constexpr std::size_t kMaxPending = 4096;
// How far the anchored position may stray from the sound card's clock before
// a change out of silence is placed afresh: a silence a millisecond longer
// or shorter, rather than a latency that creeps.
constexpr std::int64_t kDriftSamples = ToneSynth::kSampleRate / 1000;
// After this much rest the next change anchors anew.
constexpr std::int64_t kRestSamples = ToneSynth::kSampleRate / 4;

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

void Speaker::Post(std::int64_t gameUs, unsigned hz) {
  if (!pending_.empty() && (pending_.back().gameUs >= gameUs || pending_.size() >= kMaxPending)) {
    pending_.back().hz = hz;
    return;
  }
  pending_.push_back({gameUs, hz});
}

std::int64_t Speaker::Origin(std::int64_t nowUs) {
  // A callback that comes late makes the origin look later; the earliest of
  // the last few is the sound card's own rhythm, and it follows a drift
  // within the window. The first few fill the device's buffer in a rush and
  // say nothing of its rhythm.
  const std::int64_t origin = nowUs - Microseconds(synth_.Position());
  if (++callbacks_ <= kWarmUpCallbacks) return origin;
  origins_[originCount_++ % kClockWindow] = origin;
  const std::size_t count = std::min(originCount_, kClockWindow);
  return *std::min_element(origins_, origins_ + count);
}

void Speaker::Render(std::int64_t nowUs, std::span<float> out) {
  const std::int64_t here = synth_.Position();
  const std::int64_t origin = Origin(nowUs);
  for (const Change& change : pending_) {
    // Where the sound card's clock puts it: the latency after it was made.
    const std::int64_t ideal = Samples(change.gameUs + kLatencyUs - origin);
    std::int64_t at = anchored_ ? anchorSample_ + Samples(change.gameUs - anchorUs_) : ideal;
    const bool fromSilence = lastHz_ == 0;
    if (!anchored_ || at < here || (fromSilence && std::abs(at - ideal) > kDriftSamples)) {
      anchored_ = true;
      anchorUs_ = change.gameUs;
      // Never before a change already placed, and the anchor where it really went.
      anchorSample_ = std::max({ideal, here, lastSample_});
      at = anchorSample_;
    }
    at = std::max(at, lastSample_);
    synth_.Schedule(at, change.hz);
    lastSample_ = at;
    lastHz_ = change.hz;
    if (onPlaced_) onPlaced_(Placement{change.gameUs, change.hz, at, origin + Microseconds(at)});
  }
  pending_.clear();
  synth_.Render(out);
  if (anchored_ && lastHz_ == 0 && synth_.Position() - lastSample_ > kRestSamples)
    anchored_ = false;
}

}  // namespace haybop
