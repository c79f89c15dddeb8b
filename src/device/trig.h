// Sine and cosine that give the same bits on every platform. The C library's
// own differ from one library to the next in the last bit now and then, and
// a cow's course is rounded to pixels a frame at a time, so one bit can move
// a frame. These use only the operations IEEE 754 rounds exactly (+, -, *,
// /), in a fixed order, carried at about twice a double's precision and
// rounded once at the end: in practice the correctly rounded result.
#pragma once

namespace haybop {

// Radians. Accurate for |x| below 2^30 (the game needs 0 .. pi / 2); beyond
// that the result is still the same everywhere, only less accurate.
double Sine(double x);
double Cosine(double x);

}  // namespace haybop
