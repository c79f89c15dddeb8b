// The speaker between the game's clock and the audio callback. Tone changes
// are posted with their time on the game's timeline (microseconds of the
// clock Delay keeps) and played a fixed latency later at exact sample
// positions, so the distance between two changes is kept to the sample: a
// 20 ms beep is 960 samples. The callback maps game time to samples through
// an anchor taken at the first change after a rest and re-taken only where
// the speaker is silent. Where a sample is due out is judged from the
// earliest of the recent callbacks, as a late one says little about the
// sound card's clock. Not thread-safe: the caller locks both sides.
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <vector>

#include "device/host/tone_synth.h"

namespace haybop {

class Speaker {
 public:
  // A change made up to GameClock::kOnTimeUs late still finds its sample
  // unplayed after one more 5.3 ms buffer; with that buffer the change is
  // out within 15 ms.
  static constexpr std::int64_t kLatencyUs = 9000;

  // Where a change was put: its sample, and the time on the game's clock at
  // which that sample is due out.
  struct Placement {
    std::int64_t gameUs = 0;
    unsigned hz = 0;
    std::int64_t sample = 0;
    std::int64_t dueUs = 0;
  };

  // Game side: hz 0 is silence.
  void Post(std::int64_t gameUs, unsigned hz);

  // Audio side: the next out.size() samples, the first of them due out at
  // nowUs on the game's clock.
  void Render(std::int64_t nowUs, std::span<float> out);

  // Told of every change as it is placed (for measuring the latency).
  void OnPlaced(std::function<void(const Placement&)> listener) { onPlaced_ = std::move(listener); }
  const ToneSynth& Synth() const { return synth_; }

 private:
  struct Change {
    std::int64_t gameUs;
    unsigned hz;
  };
  static constexpr std::size_t kClockWindow = 32;        // callbacks, about 170 ms
  static constexpr std::uint64_t kWarmUpCallbacks = 16;  // about 85 ms

  // When sample 0 was due out, by the callbacks that came on time.
  std::int64_t Origin(std::int64_t nowUs);

  std::vector<Change> pending_;
  ToneSynth synth_;
  std::function<void(const Placement&)> onPlaced_;
  std::int64_t origins_[kClockWindow] = {};
  std::size_t originCount_ = 0;
  std::uint64_t callbacks_ = 0;
  bool anchored_ = false;
  std::int64_t anchorUs_ = 0;
  std::int64_t anchorSample_ = 0;
  std::int64_t lastSample_ = 0;  // where the last change was put
  unsigned lastHz_ = 0;
};

}  // namespace haybop
