// One shot: the launch angle in degrees and the launch speed, as the launch
// prompt takes them from a player and the computer chooses them.
#pragma once

namespace haybop {

struct Shot {
  double Angle = 0;
  double Speed = 0;
  friend bool operator==(const Shot&, const Shot&) = default;
};

}  // namespace haybop
