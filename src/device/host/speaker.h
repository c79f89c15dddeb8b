// The speaker between the game's timeline and the audio callback. Tone
// changes are posted with their time on the timeline (GameClock) and played
// a latency behind it at exact sample positions: about 10 ms, plus a
// reserve of up to 200 ms where the card's clock is found fast.
//
// Each change is put at the previous change's sample plus the time between
// the two on the timeline, so a tone or silence lasts exactly its delays: a
// 20 ms beep is 960 samples. Where the game fell behind, the timeline has
// slipped and the sound before the change grows by the time lost; nothing
// after it moves closer.
//
// The latency is kept against the sound card's clock (CardClock) by nudging
// a change off its distance by at most a little, a fraction of a
// millisecond, and only when the latency has strayed: with too little lead
// the tone or silence before the change waits a little longer, with too
// much it gives a little back. So a card whose clock drifts costs no tone
// or silence more than that. Where the game lost time the sound may give
// all of it back; after a wait for a key, which nobody times, the latency
// is set right whole. A change to what already sounds is no change. A
// change that still finds its sample already played goes out at once,
// with the latency again, and the sound before it grows. Not thread-safe:
// the caller locks both sides.
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <vector>

#include "device/host/card_clock.h"
#include "device/host/game_clock.h"
#include "device/host/tone_synth.h"

namespace haybop {

class Speaker {
 public:
  // 5 ms: the callback's block, a whole number of milliseconds.
  static constexpr int kDefaultBlockSamples = 240;
  // At most this far off its delays a change is moved to keep the latency:
  // well inside a millisecond.
  static constexpr std::int64_t kMaxNudgeSamples = ToneSynth::kSampleRate * 3 / 4000;
  // And only when the latency is this far off.
  static constexpr std::int64_t kDeadZoneSamples = ToneSynth::kSampleRate / 2000;

  // blockSamples: what each callback renders; slackUs: the game clock's
  // slack (GameClock::SlackUs), which the latency must cover.
  explicit Speaker(int blockSamples = kDefaultBlockSamples,
                   std::int64_t slackUs = GameClock::kSlackUs);

  // How far behind the timeline the sound plays: a change may be made
  // the clock's slack late, then waits up to a block for the callback
  // that places it; a margin on top. A card found fast gets a reserve on
  // top of this, so a long run of long tones does not use the lead up.
  std::int64_t LatencyUs() const { return latencyUs_; }

  // Where a change was put: its sample, the time on the game's clock at
  // which that sample is due out, how many samples it was moved off its
  // delays, and whether its sample had already gone.
  struct Placement {
    std::int64_t gameUs = 0;
    unsigned hz = 0;
    std::int64_t sample = 0;
    std::int64_t dueUs = 0;
    std::int64_t nudge = 0;
    bool late = false;
  };

  // Game side: hz 0 is silence; lostUs and fresh as GameClock::Mark has them.
  void Post(std::int64_t gameUs, unsigned hz, std::int64_t lostUs = 0, bool fresh = false);

  // Audio side: the next out.size() samples, rendered at nowUs on the game's clock.
  void Render(std::int64_t nowUs, std::span<float> out);

  // The volume, 1 for full; it glides there.
  void SetGain(double gain) { synth_.SetGain(gain); }

  // Told of every change as it is placed (for measuring the latency).
  void OnPlaced(std::function<void(const Placement&)> listener) { onPlaced_ = std::move(listener); }
  const ToneSynth& Synth() const { return synth_; }
  const CardClock& Card() const { return card_; }

 private:
  struct Change {
    std::int64_t gameUs;
    unsigned hz;
    std::int64_t lostUs;
    bool fresh;
  };

  Placement Place(const Change& change, std::int64_t here, std::int64_t originUs);

  std::int64_t latencyUs_;
  std::vector<Change> pending_;
  ToneSynth synth_;
  CardClock card_;
  std::function<void(const Placement&)> onPlaced_;
  bool placed_ = false;      // a change has been placed
  std::int64_t lastUs_ = 0;  // the last change placed: its time and sample
  std::int64_t lastSample_ = 0;
  unsigned lastHz_ = 0;
  Change carried_{0, 0, 0, false};  // the time lost in changes to what already sounded
};

}  // namespace haybop
