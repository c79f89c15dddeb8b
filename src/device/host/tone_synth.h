// The PC speaker as samples: a square wave at the timer's frequency for a
// requested tone, band-limited so high tones do not alias into whistles,
// shaped by short ramps against clicks and a gentle filter like a small
// speaker's, at the player's volume. Tone changes are events at exact
// sample positions. No SDL here: the audio callback drives it, and tests
// render it directly.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <vector>

namespace haybop {

// The frequency the PC's timer really makes for a request: its 1193181 Hz
// clock divided by the whole divisor 1193181 / hz.
double SpeakerFrequency(unsigned hz);

class ToneSynth {
 public:
  static constexpr int kSampleRate = 48000;
  static constexpr int kRampSamples = 48;  // 1 ms in and out
  static constexpr float kVolume = 0.25F;  // the peak at full volume
  // A change of volume glides over at most this long, so it never clicks.
  static constexpr int kGainGlideSamples = 480;

  ToneSynth();

  // From sample position at on, a tone of hz (0: silence). Positions before
  // the last scheduled one are taken as that one, so events stay in order.
  void Schedule(std::int64_t at, unsigned hz);
  // The next out.size() samples.
  void Render(std::span<float> out);

  // The volume from now on: 1 is full (kVolume), 0 silent.
  void SetGain(double gain);

  // Samples rendered so far: the position of the next sample.
  std::int64_t Position() const { return position_; }
  // Nothing sounds, nothing is scheduled and the filters have settled.
  bool Idle() const;

 private:
  struct Event {
    std::int64_t at;
    unsigned hz;
  };
  static constexpr int kBlepHalf = 16;  // band-limited steps reach 16 samples each way
  static constexpr int kRing = 64;      // holds a sample until every step near it is in

  // Silent now, and nothing scheduled before sample at.
  bool QuietUntil(std::int64_t at) const;
  void Apply(unsigned hz);
  void AddStep(double when, double height);  // when: samples after the sample in progress
  float NextSample();

  std::vector<Event> events_;
  std::size_t nextEvent_ = 0;
  std::int64_t position_ = 0;

  // Oscillator, running kBlepHalf samples ahead of the output.
  double phase_ = 0.25;  // 0..1; high for the first half
  double increment_ = 0;
  bool sounding_ = false;  // oscillator running
  double ramp_ = 0;        // 0..1 towards target_
  double target_ = 0;
  double gain_ = 1;  // the volume as it glides to gainTarget_
  double gainTarget_ = 1;
  std::array<double, kRing> wave_{};      // square with its band-limiting corrections
  std::array<double, kRing> envelope_{};  // volume at the same sample
  std::int64_t ahead_ = kBlepHalf;        // the next oscillator sample

  // Speaker filter state.
  double lowPass_ = 0;
};

}  // namespace haybop
