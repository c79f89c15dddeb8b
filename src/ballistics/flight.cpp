#include "ballistics/flight.h"

#include <cmath>
#include <cstdlib>
#include <limits>
#include <numbers>

#include "artwork/sprites.h"
#include "device/graph.h"
#include "device/keys.h"
#include "device/platform.h"
#include "device/trig.h"
#include "farm/colors.h"
#include "farm/geometry.h"
#include "sound/sound.h"

namespace haybop {

namespace {

constexpr int kCowWidth = SpriteWidth(CowEast);
constexpr int kCowHeight = SpriteHeight(CowEast);
constexpr double kTimeStart = 0.001;
constexpr double kTimeStep = 0.01;

// A machine of today would finish a flight before anyone saw it, so each frame
// waits a fixed time: an ordinary shot (45 degrees, speed 100, about 707
// frames) then takes a little over two seconds.
constexpr unsigned kFrameMs = 3;
// Above the top edge the cow is out of sight; those frames only keep the tone
// going, so a steep high shot does not keep the players waiting: they pass
// four to the millisecond.
constexpr unsigned kHiddenFramesPerMs = 4;

// Positions are 16-bit, but a huge speed would carry the formulas far beyond
// that. Clamping keeps a point off the screen on the same side, so the flight
// ends (or flies on above the top) just as the unclamped point would.
std::int16_t ToPixel(double v) {
  constexpr double kLow = std::numeric_limits<std::int16_t>::min();
  constexpr double kHigh = std::numeric_limits<std::int16_t>::max();
  // Not a number at all: off the edge, so such a flight ends at once.
  if (std::isnan(v)) return std::numeric_limits<std::int16_t>::max();
  if (v < kLow) return std::numeric_limits<std::int16_t>::min();
  if (v > kHigh) return std::numeric_limits<std::int16_t>::max();
  return static_cast<std::int16_t>(v);
}

}  // namespace

bool IsBarnHit(int x, int y, std::int16_t danGroundY, std::int16_t stanGroundY) {
  if (GetPixel(x, y) == kHillsColor) return false;
  const int middle = GetMaxX() / 2;
  if (x < middle && std::abs(danGroundY - y) <= kBarnHitReach) return true;
  if (x > middle && std::abs(stanGroundY - y) <= kBarnHitReach) return true;
  return false;
}

CowCourse::CowCourse(Player shooter, double angle, double speed, std::int16_t wind,
                     std::int16_t danGroundY, std::int16_t stanGroundY)
    : d_(shooter == kFarmerDan ? 1 : -1), speed_(speed), wind_(wind), t_(kTimeStart) {
  const ScreenPoint launch = LaunchPoint(shooter, danGroundY, stanGroundY);
  x0_ = launch.x;
  y0_ = launch.y;
  const double theta = (std::numbers::pi * angle) / 180;
  // The launch never points downwards: the direction comes from d alone.
  // Our own sine and cosine, so every platform flies the same course.
  cosine_ = std::fabs(Cosine(theta));
  sine_ = std::fabs(Sine(theta));
}

void CowCourse::Next(std::int16_t& x, std::int16_t& y) {
  const double t = t_;
  x = ToPixel(wind_ + std::round(x0_ + 0.5 * d_ * cosine_ * speed_ * t));
  y = ToPixel(std::round(y0_ - sine_ * speed_ * t + 10 * t * t));
  t_ += kTimeStep;
}

FlightResult FlyCow(Player shooter, double angle, double speed, std::int16_t wind,
                    std::int16_t danGroundY, std::int16_t stanGroundY) {
  const bool dan = shooter == kFarmerDan;
  const ScreenPoint launch = LaunchPoint(shooter, danGroundY, stanGroundY);
  CowCourse course(shooter, angle, speed, wind, danGroundY, stanGroundY);
  bool hit = false;
  bool flying = true;
  SetFillStyle(SolidFill, kSkyColor);
  std::int16_t x = ToPixel(launch.x);
  std::int16_t y = ToPixel(launch.y);
  std::int16_t px = x;
  std::int16_t py = y;
  unsigned hiddenFrames = 0;

  do {
    // Only F10 does anything here; any other key is thrown away.
    if (KeyPressed()) ReadGameKey();

    course.Next(x, y);

    // Read before the erase: the cow's own last image counts as an obstacle.
    if (x > GetMaxX() || y > GetMaxY() || x < 0) {
      flying = false;
    } else if (y <= 0) {
      // Above the top edge there is nothing to meet.
    } else if (GetPixel(x, y) == kSkyColor) {
      // Open sky.
    } else if (IsBarnHit(x, y, danGroundY, stanGroundY)) {
      hit = true;
    } else if (GetPixel(x, y) == kHillsColor) {
      flying = false;
    }

    if (dan) {
      Bar(px - (kCowWidth - 1), py - (kCowHeight - 1), px, py);
      PutImage(x - (kCowWidth - 1), y - (kCowHeight - 1), Sprites[CowEast], NormalPut);
    } else {
      Bar(px, py - (kCowHeight - 1), px + (kCowWidth - 1), py);
      PutImage(x, y - (kCowHeight - 1), Sprites[CowWest], NormalPut);
    }
    if (SoundOn) Sound(GetMaxY() - y + 5);

    if (y < kCowHeight - 1) {
      Delay(hiddenFrames % kHiddenFramesPerMs == 0 ? 1 : 0);
      ++hiddenFrames;
    } else {
      Delay(kFrameMs);
    }

    px = x;
    py = y;
  } while (flying && !hit);

  NoSound();
  return FlightResult{x, y, hit};
}

void DrawWind(std::int16_t wind) {
  SetColor(kWindColor);
  const int m = GetMaxX() / 2;
  Line(m - wind, 5, m + wind, 5);
  // The barb leans back towards the middle, up to row 2.
  if (wind < 0) {
    Line(m + wind, 5, m + wind + 5, 2);
  } else {
    Line(m + wind, 5, m + wind - 5, 2);
  }
}

}  // namespace haybop
