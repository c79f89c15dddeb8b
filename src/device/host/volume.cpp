#include "device/host/volume.h"

#include <algorithm>

namespace haybop {

double VolumeGain(int percent) {
  const double level = std::clamp(percent, 0, 100) / 100.0;
  return level * level;
}

void Volume::SetPercent(int percent) {
  const int clamped = std::clamp(percent, 0, 100);
  percent_ = (clamped + kStepPercent / 2) / kStepPercent * kStepPercent;
}

void Volume::Step(int steps) {
  SetPercent(percent_ + std::clamp(steps, -10, 10) * kStepPercent);
}

double Volume::Gain() const {
  return muted_ ? 0.0 : VolumeGain(percent_);
}

}  // namespace haybop
