#include "battlefield/terrain.h"

#include <cstdlib>

#include "artwork/sprites.h"
#include "device/graph.h"
#include "device/platform.h"
#include "farm/colors.h"
#include "farm/geometry.h"

namespace haybop {

namespace {

constexpr int kPlateauWidth = 100;  // home plateau spans columns 0..100 (101 wide)
constexpr int kMiddleStep = 10;
// No ground line lies above this row, so both barns stand wholly on the
// screen; the hills themselves may run up to the top edge.
constexpr int kHighestGroundLine = kBarnAboveGround;

struct Walk {
  int d;  // +1 running right, -1 running left
  int s;  // +1 stepping down the screen, -1 up
  int w;  // a step is 0..w-1 columns wide
  int h;  // and 0..h-1 rows high
  int x;
  int y;
};

void Step(Walk& walk, int my) {
  const int dx = walk.d * static_cast<int>(Random(static_cast<unsigned>(walk.w)));
  const int dy = walk.s * static_cast<int>(Random(static_cast<unsigned>(walk.h)));
  walk.y += dy;
  // Past the bottom or the top the walk goes on counting: below, only the
  // last two rows show; above, Bar cuts the column at the top edge.
  const int top = walk.y < my - 1 ? walk.y : my - 1;
  Bar(walk.x, my, walk.x + dx, top);
  walk.x += dx;
}

}  // namespace

void BuildFarms(std::int16_t& danGroundY, std::int16_t& stanGroundY) {
  BuildFarmsLayout(danGroundY, stanGroundY);
}

FarmLayout BuildFarmsLayout(std::int16_t& danGroundY, std::int16_t& stanGroundY) {
  FarmLayout layout;
  const int mx = GetMaxX();
  const int my = GetMaxY();

  SetFillStyle(SolidFill, kSkyColor);
  Bar(0, 0, mx, my);

  int level = my - static_cast<int>(Random(static_cast<unsigned>(my / 3)));
  if (level > my - 10) level = my - 10;

  Walk walk{};
  walk.d = Random(2) == 1 ? 1 : -1;
  layout.level = level;
  layout.home = walk.d;

  SetFillStyle(SolidFill, kHillsColor);
  if (walk.d == 1) {
    Bar(0, level, kPlateauWidth, my);
  } else {
    Bar(mx - kPlateauWidth, level, mx, my);
  }

  walk.s = Random(2) == 1 ? 1 : -1;
  walk.w = 3 + static_cast<int>(Random(2));
  walk.h = 2 + static_cast<int>(Random(2));
  layout.slope = walk.s;
  walk.x = walk.d == 1 ? kPlateauWidth : mx - kPlateauWidth;
  walk.y = level;
  const int farEnd = walk.d == 1 ? mx - kPlateauWidth : kPlateauWidth;

  // No step is wider than 3, so a walk always stops within 5 of its target.
  do {
    Step(walk, my);
  } while (std::abs(mx / 2 - walk.x) >= 5);
  if (walk.y > my - 1) walk.y = my - 1;
  layout.firstWalkEnd = walk.x;

  Bar(walk.x, walk.y, walk.x + kMiddleStep * walk.d, my);
  walk.x += kMiddleStep * walk.d;
  layout.middleStepEnd = walk.x;

  // The second walk turns the slope over and swaps the step ranges.
  walk.s = -walk.s;
  walk.w = 7 - walk.w;
  walk.h = 5 - walk.h;
  do {
    Step(walk, my);
  } while (std::abs(farEnd - walk.x) >= 5);
  if (walk.y > my - 1) walk.y = my - 1;
  // About once in ten thousand landscapes the second walk ends so high that
  // the far barn would reach above the screen, where it cannot be drawn at
  // all. Only then do its plateau and barn stand lower, on the highest ground
  // line that shows the barn whole; the walk stays as drawn, and no draw
  // changes, so what follows gets the same numbers.
  if (walk.y < kHighestGroundLine) walk.y = kHighestGroundLine;
  layout.secondWalkEnd = walk.x;

  if (walk.d == 1) {
    Bar(walk.x, walk.y, mx, my);
    danGroundY = static_cast<std::int16_t>(level);
    stanGroundY = static_cast<std::int16_t>(walk.y);
  } else {
    Bar(0, walk.y, walk.x, my);
    danGroundY = static_cast<std::int16_t>(walk.y);
    stanGroundY = static_cast<std::int16_t>(level);
  }

  PutSprite(BarnLeft(kFarmerDan), BarnTop(danGroundY), BarnDan);
  PutSprite(BarnLeft(kFarmerStan), BarnTop(stanGroundY), BarnStan);
  PutPortraits(FaceDan, FaceStan);
  return layout;
}

}  // namespace haybop
