#include "device/host/tone_synth.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace haybop {

namespace {

constexpr unsigned kTimerClock = 1193181;

// The integral of a windowed sinc: a step that rises over 2 * kHalf samples
// with nothing above the cutoff, tabulated finely for fractional positions.
template <int kHalf>
class BandLimitedStep {
 public:
  static constexpr int kSteps = 128;  // table points per sample
  static constexpr double kCutoff = 18000.0 / ToneSynth::kSampleRate;

  BandLimitedStep() {
    const int n = 2 * kHalf * kSteps;
    std::array<double, 2 * kHalf * kSteps + 1> kernel{};
    for (int i = 0; i <= n; ++i) {
      const double x = static_cast<double>(i - kHalf * kSteps) / kSteps;
      const double arg = 2.0 * kCutoff * x;
      const double sinc =
          x == 0 ? 1.0 : std::sin(std::numbers::pi * arg) / (std::numbers::pi * arg);
      const double w = 0.42 + 0.5 * std::cos(std::numbers::pi * x / kHalf) +
                       0.08 * std::cos(2.0 * std::numbers::pi * x / kHalf);
      kernel[static_cast<std::size_t>(i)] = sinc * w;
    }
    table_[0] = 0;
    for (int i = 1; i <= n; ++i) {
      const auto k = static_cast<std::size_t>(i);
      table_[k] = table_[k - 1] + 0.5 * (kernel[k - 1] + kernel[k]);
    }
    const double total = table_[static_cast<std::size_t>(n)];
    for (double& v : table_) v /= total;
  }

  // The band-limited step minus the sudden one, x samples after the step.
  double Residual(double x) const {
    if (x <= -kHalf || x >= kHalf) return 0;
    const double pos = (x + kHalf) * kSteps;
    const auto i = static_cast<std::size_t>(pos);
    const double frac = pos - static_cast<double>(i);
    const double smooth = table_[i] + (table_[i + 1] - table_[i]) * frac;
    return smooth - (x >= 0 ? 1.0 : 0.0);
  }

 private:
  std::array<double, 2 * kHalf * kSteps + 2> table_{};
};

constexpr std::size_t kMaxEvents = 4096;

// Gentle, like a small speaker: a first-order low pass at 6 kHz takes the
// edge off the square. Nothing holds a level after a stop, so silence is
// exact a few samples after the ramp.
const double kLowPass = 1.0 - std::exp(-2.0 * std::numbers::pi * 6000.0 / ToneSynth::kSampleRate);
constexpr double kSettled = 1e-6;

}  // namespace

double SpeakerFrequency(unsigned hz) {
  if (hz == 0) return 0;
  const unsigned divisor = std::max(1U, kTimerClock / hz);
  return static_cast<double>(kTimerClock) / divisor;
}

ToneSynth::ToneSynth() {
  events_.reserve(64);
}

void ToneSynth::Schedule(std::int64_t at, unsigned hz) {
  if (nextEvent_ < events_.size()) {
    Event& last = events_.back();
    at = std::max(at, last.at);
    // Two changes at one sample: the later one is what sounds.
    if (at == last.at || events_.size() - nextEvent_ >= kMaxEvents) {
      last.hz = hz;
      return;
    }
  } else {
    events_.clear();
    nextEvent_ = 0;
  }
  events_.push_back({at, hz});
}

void ToneSynth::SetGain(double gain) {
  gainTarget_ = std::clamp(gain, 0.0, 1.0);
}

bool ToneSynth::QuietUntil(std::int64_t at) const {
  return !sounding_ && target_ == 0 && ramp_ == 0 && lowPass_ == 0 &&
         (nextEvent_ == events_.size() || events_[nextEvent_].at >= at);
}

bool ToneSynth::Idle() const {
  return nextEvent_ == events_.size() && QuietUntil(0);
}

void ToneSynth::Apply(unsigned hz) {
  const double frequency = SpeakerFrequency(hz);
  // Above half the sample rate a tone is ultrasonic: nothing of it can be heard.
  if (frequency <= 0 || frequency >= kSampleRate / 2.0) {
    target_ = 0;
    return;
  }
  increment_ = frequency / kSampleRate;
  target_ = 1;
  if (!sounding_) {
    sounding_ = true;
    phase_ = 0.25;  // mid-way through the high half: the first edge comes later
  }
}

void ToneSynth::AddStep(double when, double height) {
  static const BandLimitedStep<kBlepHalf> step;
  // when lies in (-1, 0]: the step happened since the previous oscillator sample.
  const double at = static_cast<double>(ahead_) + when;
  const auto first = static_cast<std::int64_t>(std::ceil(at - kBlepHalf));
  const auto last = static_cast<std::int64_t>(std::floor(at + kBlepHalf));
  for (std::int64_t k = std::max(first, position_); k <= last; ++k) {
    wave_[static_cast<std::size_t>(k % kRing)] +=
        height * step.Residual(static_cast<double>(k) - at);
  }
}

float ToneSynth::NextSample() {
  // The oscillator first: the sample kBlepHalf ahead of the output.
  const std::int64_t n = ahead_;
  while (nextEvent_ < events_.size() && events_[nextEvent_].at <= n)
    Apply(events_[nextEvent_++].hz);

  constexpr double kRampStep = 1.0 / kRampSamples;
  if (ramp_ < target_) ramp_ = std::min(target_, ramp_ + kRampStep);
  if (ramp_ > target_) ramp_ = std::max(target_, ramp_ - kRampStep);
  constexpr double kGainStep = 1.0 / kGainGlideSamples;
  if (ramp_ == 0) gain_ = gainTarget_;  // nothing heard that could click
  if (gain_ < gainTarget_) gain_ = std::min(gainTarget_, gain_ + kGainStep);
  if (gain_ > gainTarget_) gain_ = std::max(gainTarget_, gain_ - kGainStep);
  const double level = ramp_ * ramp_ * (3.0 - 2.0 * ramp_) * kVolume * gain_;

  const auto slot = static_cast<std::size_t>(n % kRing);
  if (sounding_) {
    const double before = phase_;
    phase_ += increment_;
    if (before < 0.5 && phase_ >= 0.5) AddStep((0.5 - before) / increment_ - 1.0, -2.0);
    if (phase_ >= 1.0) {
      AddStep((1.0 - before) / increment_ - 1.0, 2.0);
      phase_ -= 1.0;
    }
    wave_[slot] += phase_ < 0.5 ? 1.0 : -1.0;
    if (ramp_ == 0 && target_ == 0) {
      sounding_ = false;
      phase_ = 0.25;
    }
  }
  envelope_[slot] = level;
  ++ahead_;

  // Then the output sample, whose every nearby step is now in.
  const auto out = static_cast<std::size_t>(position_ % kRing);
  const double value = wave_[out] * envelope_[out];
  const bool silent = envelope_[out] == 0;
  wave_[out] = 0;
  ++position_;

  lowPass_ += kLowPass * (value - lowPass_);
  if (silent && std::abs(lowPass_) < kSettled) lowPass_ = 0;
  return static_cast<float>(lowPass_);
}

void ToneSynth::Render(std::span<float> out) {
  // Silence costs nothing: the device asks for it all the time the game is quiet.
  const auto count = static_cast<std::int64_t>(out.size());
  if (QuietUntil(ahead_ + count)) {
    std::fill(out.begin(), out.end(), 0.0F);
    wave_.fill(0);
    envelope_.fill(0);
    gain_ = gainTarget_;  // nothing sounds that could click
    position_ += count;
    ahead_ += count;
    return;
  }
  for (float& sample : out) sample = NextSample();
}

}  // namespace haybop
