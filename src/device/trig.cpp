#include "device/trig.h"

#include <cfloat>
#include <cmath>

// Extended precision (x87) would round the working values twice, differently
// from every other platform.
static_assert(FLT_EVAL_METHOD == 0, "the game's maths needs plain double arithmetic");

namespace haybop {

namespace {

// A double-double: hi + lo with |lo| at most half an ulp of hi.
struct Wide {
  double hi;
  double lo;
};

Wide QuickTwoSum(double a, double b) {
  const double s = a + b;
  return {s, b - (s - a)};
}

Wide TwoSum(double a, double b) {
  const double s = a + b;
  const double bb = s - a;
  return {s, (a - (s - bb)) + (b - bb)};
}

// The exact product without a fused multiply-add (which not every platform
// has): each factor split into two halves of 26 bits.
Wide TwoProduct(double a, double b) {
  constexpr double kSplitter = 134217729.0;  // 2^27 + 1
  const double ca = kSplitter * a;
  const double aHi = ca - (ca - a);
  const double aLo = a - aHi;
  const double cb = kSplitter * b;
  const double bHi = cb - (cb - b);
  const double bLo = b - bHi;
  const double p = a * b;
  return {p, ((aHi * bHi - p) + aHi * bLo + aLo * bHi) + aLo * bLo};
}

Wide Add(Wide a, Wide b) {
  Wide s = TwoSum(a.hi, b.hi);
  const Wide t = TwoSum(a.lo, b.lo);
  s = QuickTwoSum(s.hi, s.lo + t.hi);
  return QuickTwoSum(s.hi, s.lo + t.lo);
}

Wide Multiply(Wide a, Wide b) {
  const Wide p = TwoProduct(a.hi, b.hi);
  return QuickTwoSum(p.hi, p.lo + (a.hi * b.lo + a.lo * b.hi));
}

Wide Divide(Wide a, double b) {
  const double q1 = a.hi / b;
  const Wide p = TwoProduct(q1, b);
  const Wide r = Add(a, Wide{-p.hi, -p.lo});
  const double q2 = r.hi / b;
  return QuickTwoSum(q1, q2);
}

Wide Negate(Wide a) {
  return {-a.hi, -a.lo};
}

// pi / 2 in three parts, 53 bits each (159 bits in all).
constexpr double kHalfPi1 = 1.5707963267948966;
constexpr double kHalfPi2 = 6.123233995736766e-17;
constexpr double kHalfPi3 = -1.4973849048591698e-33;
constexpr double kTwoOverPi = 0.6366197723675814;
constexpr double kReducedLimit = 1073741824.0;  // 2^30

// Enough terms for |r| <= pi / 4 to reach well past 100 bits.
constexpr int kTerms = 16;

// sin r and cos r for |r| about pi / 4 at most, by their series.
void SeriesSineCosine(Wide r, Wide& sine, Wide& cosine) {
  const Wide r2 = Multiply(r, r);
  Wide sTerm = r;
  Wide cTerm{1.0, 0.0};
  sine = sTerm;
  cosine = cTerm;
  for (int n = 1; n <= kTerms; ++n) {
    const double k = 2.0 * n;
    // sin: r^(2n+1) / (2n+1)!; cos: r^2n / (2n)!; alternating.
    sTerm = Negate(Divide(Multiply(sTerm, r2), k * (k + 1)));
    cTerm = Negate(Divide(Multiply(cTerm, r2), (k - 1) * k));
    sine = Add(sine, sTerm);
    cosine = Add(cosine, cTerm);
  }
}

// x = quadrant * pi / 2 + r, with r carried as a double-double.
void Reduce(double x, long long& quadrant, Wide& r) {
  // Far out, first the exact remainder by the double nearest 2 pi: not the
  // true angle any more, but the same one everywhere.
  if (!(std::fabs(x) < kReducedLimit)) x = std::fmod(x, 4 * kHalfPi1);
  const double k = std::nearbyint(x * kTwoOverPi);
  quadrant = static_cast<long long>(k);
  const Wide p1 = TwoProduct(k, kHalfPi1);
  const Wide p2 = TwoProduct(k, kHalfPi2);
  r = Add(Wide{x, 0.0}, Negate(p1));
  r = Add(r, Negate(p2));
  r = Add(r, Wide{-k * kHalfPi3, 0.0});
}

// Which of sin r, cos r and their negatives stands for the function asked.
double Pick(double x, int shift) {
  if (!std::isfinite(x)) return x - x;  // NaN, as the library gives
  long long quadrant = 0;
  Wide r{};
  Reduce(x, quadrant, r);
  Wide sine{};
  Wide cosine{};
  SeriesSineCosine(r, sine, cosine);
  switch ((quadrant + shift) & 3) {
    case 0:
      return sine.hi;
    case 1:
      return cosine.hi;
    case 2:
      return -sine.hi;
    default:
      return -cosine.hi;
  }
}

}  // namespace

double Sine(double x) {
  // Keeps the sign of a zero, as sin(-0) = -0.
  if (x == 0) return x;
  return Pick(x, 0);
}

double Cosine(double x) {
  return Pick(x, 1);
}

}  // namespace haybop
