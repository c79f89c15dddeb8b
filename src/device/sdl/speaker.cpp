#include "device/sdl/speaker.h"

#include <algorithm>
#include <cstdlib>

namespace haybop {

namespace {

// A flood of changes between two callbacks keeps only the latest ones.
constexpr std::size_t kMaxPending = 4096;
// How far the anchored position may stray from the callback's own idea of
// now before a change out of silence is placed afresh.
constexpr std::int64_t kDriftSamples = ToneSynth::kSampleRate * 3 / 1000;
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

void Speaker::Render(std::int64_t nowUs, std::span<float> out) {
  const std::int64_t here = synth_.Position();
  for (const Change& change : pending_) {
    // Where this callback alone would put it: the latency after now.
    const std::int64_t ideal = here + Samples(change.gameUs + kLatencyUs - nowUs);
    std::int64_t at = anchored_ ? anchorSample_ + Samples(change.gameUs - anchorUs_) : ideal;
    const bool fromSilence = lastHz_ == 0;
    if (!anchored_ || at < here || (fromSilence && std::abs(at - ideal) > kDriftSamples)) {
      anchored_ = true;
      anchorUs_ = change.gameUs;
      anchorSample_ = std::max(ideal, here);
      at = anchorSample_;
    }
    at = std::max(at, lastSample_);
    synth_.Schedule(at, change.hz);
    lastSample_ = at;
    lastHz_ = change.hz;
    if (onPlaced_)
      onPlaced_(Placement{change.gameUs, change.hz, at, nowUs + Microseconds(at - here)});
  }
  pending_.clear();
  synth_.Render(out);
  if (anchored_ && lastHz_ == 0 && synth_.Position() - lastSample_ > kRestSamples)
    anchored_ = false;
}

}  // namespace haybop
