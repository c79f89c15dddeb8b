// The C library's sine and cosine in place of the game's own: linked into
// the scanner ahead of the device library, so its flights are those of a
// build that called std::sin and std::cos.
#include <cmath>

#include "device/trig.h"

namespace haybop {

double Sine(double x) {
  return std::sin(x);
}
double Cosine(double x) {
  return std::cos(x);
}

}  // namespace haybop
