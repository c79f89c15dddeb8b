// The player's volume for the speaker: a level from 0 to 100 per cent, set
// outright or moved in steps of 10, and a mute that keeps the level for later. Shared by every
// platform that plays the speaker through ToneSynth.
//
// The amplitude goes with the square of the level, a gentle taper: 100 %
// is the synth's full level, 50 % a quarter of its amplitude (12 dB down),
// and the steps near the top are small (2 to 4 dB) where the ear tells
// small changes apart, larger below, down to silence at 0. The default,
// 60 %, is 8.9 dB down: a flight tone comes out near -21 dBFS RMS, beside
// other desktop sound rather than over it.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "device/host/pc_keys.h"

namespace haybop {

class Volume {
 public:
  static constexpr int kDefaultPercent = 60;
  static constexpr int kStepPercent = 10;

  int Percent() const { return percent_; }
  bool Muted() const { return muted_; }
  // Clamped to 0..100.
  void SetPercent(int percent);
  void SetMuted(bool muted) { muted_ = muted; }
  // Louder (steps above 0) or quieter by steps of 10, onto the multiples of
  // 10 and within 0..100.
  void Step(int steps);

  // What the synth's level is multiplied by: 0 when muted.
  double Gain() const;

 private:
  int percent_ = kDefaultPercent;
  bool muted_ = false;
};

// The gain of a level in per cent, 1 at 100.
double VolumeGain(int percent);

// What the window or the page shows for a moment when the level changes:
// "Haybop - volume 60%", or "Haybop - muted".
std::string VolumeTitle(std::string_view title, const Volume& volume);

// The volume keys, the same on every platform: a step down or up moves the
// level and unmutes, mute toggles once per press (a held key's repeats do
// nothing). Returns the title to show for a moment, or nothing when the key
// changed nothing to show (a repeat of mute, or no volume key at all).
std::optional<std::string> PressVolumeKey(Volume& volume, HostAction action, bool repeat);

// The volume as the page keeps it between visits: the level, then " muted"
// when muted ("50", "50 muted").
std::string VolumeRecord(const Volume& volume);
// A kept record read back; anything else (nothing kept, a damaged or
// foreign value, a level outside 0..100) gives the default volume.
Volume ReadVolumeRecord(std::string_view record);

}  // namespace haybop
