// The game's own sine and cosine: correctly rounded where a C library's are
// not, symmetric to the bit, and close to the long double library functions
// over every angle the prompt can take.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>

#include "device/trig.h"

namespace haybop {
namespace {

struct Known {
  double x;
  double sine;
  double cosine;
};

// Correctly rounded values worked out to 200 bits. The first three are
// launch angles where a common C library rounds the sine the other way.
const Known kKnown[] = {
    {0x1.6265e42a58b05p-5, 0x1.6249981b3597dp-5, 0x1.ff855d68b34b4p-1},
    {0x1.7849b07022a2ep-5, 0x1.7827d18ce642bp-5, 0x1.ff75c016522ccp-1},
    {0x1.b95b5a90040d2p-5, 0x1.b924b35968f7bp-5, 0x1.ff41d0cfafa6ep-1},
    {0.5, 0x1.eaee8744b05f0p-2, 0x1.c1528065b7d50p-1},
    // The double nearest pi / 2: the cosine is all in the reduction.
    {0x1.921fb54442d18p+0, 1.0, 0x1.1a62633145c07p-54},
    // 355 is within 3e-5 of 113 pi.
    {355.0, -0x1.f9bd0307d1de3p-16, -0x1.fffffffc18e4cp-1},
    {1e9, 0x1.1778cae83c69bp-1, 0x1.acff8c7364234p-1},
};

TEST(TrigTest, GivesTheCorrectlyRoundedValue) {
  for (const Known& k : kKnown) {
    EXPECT_EQ(Sine(k.x), k.sine) << std::hexfloat << k.x;
    EXPECT_EQ(Cosine(k.x), k.cosine) << std::hexfloat << k.x;
  }
}

TEST(TrigTest, EdgesAreTheLibrarys) {
  const double inf = std::numeric_limits<double>::infinity();
  EXPECT_EQ(Sine(0.0), 0.0);
  EXPECT_FALSE(std::signbit(Sine(0.0)));
  EXPECT_TRUE(std::signbit(Sine(-0.0)));
  EXPECT_EQ(Cosine(-0.0), 1.0);
  EXPECT_EQ(Sine(1e-300), 1e-300);
  for (const double bad : {inf, -inf, std::numeric_limits<double>::quiet_NaN()}) {
    EXPECT_TRUE(std::isnan(Sine(bad)));
    EXPECT_TRUE(std::isnan(Cosine(bad)));
  }
  // Far beyond the accurate range the answer is still a sine's.
  for (const double huge : {1e15, -1e300, std::numeric_limits<double>::max()}) {
    EXPECT_LE(std::fabs(Sine(huge)), 1.0);
    EXPECT_LE(std::fabs(Cosine(huge)), 1.0);
  }
}

double UlpsApart(double a, long double reference) {
  const double r = static_cast<double>(reference);
  const double ulp =
      std::nextafter(std::fabs(r), std::numeric_limits<double>::infinity()) - std::fabs(r);
  return static_cast<double>(std::fabs(static_cast<long double>(a) - reference) / ulp);
}

// Every thousandth of a degree the prompt can take, turned into radians as
// the flight does, then a spread of larger arguments for the reduction.
TEST(TrigTest, StaysWithinHalfAnUlpAndABitOfTheLongDoubleLibrary) {
  double worst = 0;
  for (int milli = 0; milli <= 91000; ++milli) {
    const double theta = (std::numbers::pi * (milli / 1000.0)) / 180;
    worst = std::max(worst, UlpsApart(Sine(theta), std::sin(static_cast<long double>(theta))));
    worst = std::max(worst, UlpsApart(Cosine(theta), std::cos(static_cast<long double>(theta))));
  }
  for (double x = 1.25; x < 1e9; x *= 1.001) {
    for (const double v : {x, -x}) {
      worst = std::max(worst, UlpsApart(Sine(v), std::sin(static_cast<long double>(v))));
      worst = std::max(worst, UlpsApart(Cosine(v), std::cos(static_cast<long double>(v))));
    }
  }
  // Correct rounding is 0.5; long double's own error needs the rest.
  EXPECT_LT(worst, 0.51);
}

TEST(TrigTest, IsSymmetricToTheBit) {
  for (double x = 1e-6; x < 1e6; x *= 1.001) {
    ASSERT_EQ(Sine(-x), -Sine(x)) << x;
    ASSERT_EQ(Cosine(-x), Cosine(x)) << x;
  }
}

}  // namespace
}  // namespace haybop
