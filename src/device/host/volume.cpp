/*
 * Turns key presses and stored text into a Volume, and a Volume into a gain, a title and a record.
 * Key steps and records both set the level through SetPercent, whose clamp keeps it within 0 to
 * 100. Mute is a separate flag, so the level survives it, and Gain applies it last.
 */
#include "device/host/volume.h"

#include <algorithm>

namespace haybop {

double VolumeGain(int percent) {
  const double level = std::clamp(percent, 0, 100) / 100.0;
  return level * level;
}

void Volume::SetPercent(int percent) {
  percent_ = std::clamp(percent, 0, 100);
}

void Volume::Step(int steps) {
  // From a level between steps (one asked for on the command line), the
  // first step goes to the nearest step that way.
  steps = std::clamp(steps, -10, 10);
  // Without this a step of 0 would still round a level of 65 down to 60.
  if (steps == 0) return;
  const int below = percent_ / kStepPercent * kStepPercent;
  // From 65, below is 60: one step down starts at 70 and lands on 60, one step up starts at 60 and
  // lands on 70.
  const int base = steps < 0 && below < percent_ ? below + kStepPercent : below;
  SetPercent(base + steps * kStepPercent);
}

double Volume::Gain() const {
  return muted_ ? 0.0 : VolumeGain(percent_);
}

std::string VolumeTitle(std::string_view title, const Volume& volume) {
  std::string shown(title);
  if (volume.Muted()) return shown + " - muted";
  return shown + " - volume " + std::to_string(volume.Percent()) + "%";
}

std::optional<std::string> PressVolumeKey(Volume& volume, HostAction action, bool repeat) {
  switch (action) {
    case HostAction::kVolumeDown:
    case HostAction::kVolumeUp:
      volume.Step(action == HostAction::kVolumeUp ? 1 : -1);
      // Unmutes even at 0 or 100, where the step leaves the level as it was.
      volume.SetMuted(false);
      break;
    case HostAction::kToggleMute:
      if (repeat) return std::nullopt;
      volume.SetMuted(!volume.Muted());
      break;
    case HostAction::kNone:
    case HostAction::kToggleFullscreen:
      return std::nullopt;
  }
  return VolumeTitle("Haybop", volume);
}

std::string VolumeRecord(const Volume& volume) {
  return std::to_string(volume.Percent()) + (volume.Muted() ? " muted" : "");
}

Volume ReadVolumeRecord(std::string_view record) {
  Volume volume;
  constexpr std::string_view kMuted = " muted";
  const bool muted =
      record.size() > kMuted.size() && record.substr(record.size() - kMuted.size()) == kMuted;
  const std::string_view digits = muted ? record.substr(0, record.size() - kMuted.size()) : record;
  // Three digits at most keep the sum below 1000, so it cannot overflow; leading zeros pass, "007"
  // giving 7.
  if (digits.empty() || digits.size() > 3) return Volume();
  int percent = 0;
  for (const char c : digits) {
    if (c < '0' || c > '9') return Volume();
    percent = percent * 10 + (c - '0');
  }
  if (percent > 100) return Volume();
  volume.SetPercent(percent);
  volume.SetMuted(muted);
  return volume;
}

}  // namespace haybop
