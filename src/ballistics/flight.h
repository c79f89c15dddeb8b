// One launched cow, frame by frame, until it lands, hits a barn or leaves
// the screen; and the wind arrow.
#pragma once

#include <cstdint>

#include "farm/farmers.h"

namespace haybop {

struct FlightResult {
  std::int16_t FinalX = 0;
  std::int16_t FinalY = 0;
  bool BarnHit = false;
};

// Where the cow is, frame after frame, from the launch alone: the flight's
// formulas without the screen, so a tool can follow a course as FlyCow flies it.
class CowCourse {
 public:
  CowCourse(Player shooter, double angle, double speed, std::int16_t wind, std::int16_t danGroundY,
            std::int16_t stanGroundY);
  // The next frame's point, the cow's front bottom corner.
  void Next(std::int16_t& x, std::int16_t& y);

 private:
  int d_;
  double x0_, y0_;
  double cosine_, sine_;
  double speed_;
  std::int16_t wind_;
  double t_;
};

FlightResult FlyCow(Player shooter, double angle, double speed, std::int16_t wind,
                    std::int16_t danGroundY, std::int16_t stanGroundY);
bool IsBarnHit(int x, int y, std::int16_t danGroundY, std::int16_t stanGroundY);
void DrawWind(std::int16_t wind);

}  // namespace haybop
