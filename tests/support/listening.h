// Listening to the speaker's samples, for the tests and for the recording
// scanner: the tones in them, where a tone changes within a sounding
// stretch, and each tone and silence judged against what the game's calls
// (Sound, NoSound, Delay) meant to be heard.
//
// The synth's silence is exact zeros, so a tone is a run of samples that
// are not: it starts on its first sample, and its stop comes kTail before
// the first zero after it. Within a run a change of tone is found from the
// zero crossings, half a period apart within a tone; the wave keeps its
// phase across a change, so the one half period that straddles it says
// where it fell. Tones too short against their period to be told apart
// (a blast's crackle, a flight's frames) are judged together.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "device/host/game_clock.h"
#include "device/host/tone_synth.h"

namespace haybop::listening {

constexpr std::int64_t kPerMs = ToneSynth::kSampleRate / 1000;
constexpr std::int64_t kTolerance = kPerMs;  // a millisecond
// The fade of a millisecond after a stop, then the filter settling (52 to
// 56 samples at any level).
constexpr std::int64_t kTail = 55;

inline std::int64_t ToSamples(std::int64_t us) {
  return us * kPerMs / 1000;
}

// A stretch of what the game meant to be heard: a tone of hz (0: silence)
// lasting the sum of its delays.
struct Meant {
  unsigned hz = 0;
  std::int64_t delayUs = 0;
  std::int64_t wallUs = 0;  // how long it really took the game; below 0 when not known
  bool behind = false;      // the game fell behind within it: it may grow
};

// Keeps what the game's calls meant, call by call.
class Intent {
 public:
  Intent() { stretches_.push_back({0, 0, 0, true}); }
  // hz 0 is NoSound; a request the speaker ignores (18 Hz or less) is no call.
  void Change(unsigned hz, std::int64_t nowUs) {
    if (hz == stretches_.back().hz) return;
    Close(nowUs);
    stretches_.push_back({hz, 0, 0, false});
  }
  void Delay(unsigned ms) { stretches_.back().delayUs += static_cast<std::int64_t>(ms) * 1000; }
  void FellBehind() { stretches_.back().behind = true; }
  // A wait for a key: the stretch may take any time.
  void Untimed() {
    FellBehind();
    untimed_ = true;
  }
  void Close(std::int64_t nowUs) {
    stretches_.back().wallUs = untimed_ ? -1 : nowUs - changedUs_;
    changedUs_ = nowUs;
    untimed_ = false;
  }
  const std::vector<Meant>& Stretches() const { return stretches_; }

 private:
  std::vector<Meant> stretches_;
  std::int64_t changedUs_ = 0;
  bool untimed_ = false;
};

// A tone as heard: from its first sample to its stop.
struct Heard {
  std::int64_t start;
  std::int64_t stop;
};

inline std::vector<Heard> FindTones(std::span<const float> s) {
  std::vector<Heard> tones;
  std::size_t i = 0;
  while (i < s.size()) {
    if (s[i] == 0) {
      ++i;
      continue;
    }
    std::size_t j = i;
    while (j < s.size() && s[j] != 0) ++j;
    tones.push_back({static_cast<std::int64_t>(i), static_cast<std::int64_t>(j) - kTail});
    i = j;
  }
  return tones;
}

inline double HalfPeriod(unsigned hz) {
  return ToneSynth::kSampleRate / (2 * SpeakerFrequency(hz));
}

// Where the tone changes within one sounding run, tones[0] to tones[1] and on.
inline std::vector<double> FindChanges(std::span<const float> s, const Heard& heard,
                                       const std::vector<unsigned>& tones) {
  std::vector<double> crossings;
  const auto stop = static_cast<std::size_t>(std::max<std::int64_t>(heard.start, heard.stop));
  for (auto i = static_cast<std::size_t>(heard.start) + 1; i < stop && i < s.size(); ++i) {
    const float a = s[i - 1], b = s[i];
    if ((a < 0 && b >= 0) || (a > 0 && b <= 0))
      crossings.push_back(static_cast<double>(i - 1) + a / (a - b));
  }
  std::vector<double> changes;
  std::size_t k = 0;
  for (std::size_t c = 1; c < crossings.size() && k + 1 < tones.size(); ++c) {
    const double d = crossings[c] - crossings[c - 1];
    const double h1 = HalfPeriod(tones[k]), h2 = HalfPeriod(tones[k + 1]);
    if (std::abs(d - h1) < 1.0) continue;
    const double into = (1 - d / h2) / (1 / h1 - 1 / h2);
    changes.push_back(crossings[c - 1] + std::clamp(into, 0.0, d));
    ++k;
  }
  return changes;
}

// How many stretches from the start of a run are long enough against
// their periods to be told apart.
inline std::size_t MeasurablePrefix(const std::vector<Meant>& run) {
  std::size_t count = 0;
  while (count < run.size() &&
         static_cast<double>(ToSamples(run[count].delayUs)) >= 4 * HalfPeriod(run[count].hz))
    ++count;
  return count;
}

// What the game meant, as runs of tones between silences; a stretch the
// game gave no time does not sound.
struct Run {
  std::vector<Meant> tones;
  Meant silenceAfter;
};

// Two stretches heard as one.
inline void Join(Meant& into, const Meant& m) {
  into.delayUs += m.delayUs;
  into.wallUs = into.wallUs < 0 || m.wallUs < 0 ? -1 : into.wallUs + m.wallUs;
  into.behind |= m.behind;
}

inline std::vector<Run> ExpectRuns(const std::vector<Meant>& intended) {
  std::vector<Meant> kept;
  for (const Meant& m : intended) {
    if (m.delayUs == 0 && !m.behind) continue;
    if (!kept.empty() && kept.back().hz == m.hz) {
      Join(kept.back(), m);
    } else {
      kept.push_back(m);
    }
  }
  std::vector<Run> runs;
  for (const Meant& m : kept) {
    if (m.hz != 0) {
      if (runs.empty() || runs.back().silenceAfter.delayUs > 0 || runs.back().silenceAfter.behind)
        runs.push_back({});
      runs.back().tones.push_back(m);
    } else if (!runs.empty()) {
      runs.back().silenceAfter = m;
    }
  }
  return runs;
}

inline Meant Sum(const std::vector<Meant>& run) {
  Meant total{run.front().hz, 0, 0, false};
  for (const Meant& m : run) Join(total, m);
  return total;
}

// One tone, silence or run of short tones, as heard against its delays.
struct Judged {
  std::string what;
  bool tone = false;
  unsigned hz = 0;
  std::int64_t heard = 0;   // samples
  std::int64_t wanted = 0;  // samples: its delays
  std::int64_t most = 0;    // samples: where the game fell behind, what it took (-1: not known)
  std::int64_t tolerance = kTolerance;
  bool behind = false;

  // Within a millisecond of its delays for each tone in it; where the game
  // fell behind, no shorter and no longer than the time it really took.
  bool Good() const {
    if (behind) return heard >= wanted - tolerance && (most < 0 || heard <= most + tolerance);
    return std::abs(heard - wanted) <= tolerance;
  }
};

// Every tone and silence heard in the samples, against the game's calls.
// Returns nothing when the runs heard are not the runs meant (see
// RunsHeard and RunsMeant).
inline std::vector<Judged> JudgeAll(std::span<const float> samples,
                                    const std::vector<Meant>& intended) {
  const std::vector<Run> runs = ExpectRuns(intended);
  const std::vector<Heard> heard = FindTones(samples);
  std::vector<Judged> judged;
  if (heard.size() != runs.size()) return judged;
  auto judge = [&judged](std::string what, bool tone, std::int64_t length, const Meant& meant,
                         std::int64_t tolerance) {
    const std::int64_t most = meant.wallUs < 0 ? -1 : ToSamples(meant.wallUs + GameClock::kSlackUs);
    judged.push_back({std::move(what), tone, meant.hz, length, ToSamples(meant.delayUs), most,
                      tolerance, meant.behind});
  };
  for (std::size_t r = 0; r < runs.size(); ++r) {
    const Run& run = runs[r];
    const std::string where = "run " + std::to_string(r + 1) + " of " + std::to_string(runs.size());
    const std::size_t apart = std::max<std::size_t>(1, MeasurablePrefix(run.tones));
    std::vector<unsigned> tones;
    for (std::size_t k = 0; k < apart; ++k) tones.push_back(run.tones[k].hz);
    const std::vector<double> changes = FindChanges(samples, heard[r], tones);
    double from = static_cast<double>(heard[r].start);
    for (std::size_t k = 0; k < changes.size(); ++k) {
      judge(where + ", tone " + std::to_string(k + 1), true, std::llround(changes[k] - from),
            run.tones[k], kTolerance);
      from = changes[k];
    }
    // Changes that could not be found leave their tones to the rest.
    const std::vector<Meant> rest(run.tones.begin() + static_cast<std::ptrdiff_t>(changes.size()),
                                  run.tones.end());
    judge(where + (rest.size() > 1 ? ", " + std::to_string(rest.size()) + " short tones" : ""),
          true, heard[r].stop - std::llround(from), Sum(rest),
          kTolerance * static_cast<std::int64_t>(rest.size()));
    if (r + 1 < runs.size())
      judge(where + ", the silence after", false, heard[r + 1].start - heard[r].stop,
            run.silenceAfter, kTolerance);
  }
  return judged;
}

}  // namespace haybop::listening
