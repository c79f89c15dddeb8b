// Looking at a page in the device tests: the set of pixels of a colour, and
// whether a set is one 8-connected piece.
#pragma once

#include <cstdint>
#include <set>
#include <utility>
#include <vector>

#include "device/screen.h"

namespace haybop::testing {

using Point = std::pair<int, int>;  // x, y
using PointSet = std::set<Point>;

// Every pixel of the page whose colour index is `color` (or, with color < 0,
// every pixel that is not colour 0).
inline PointSet PixelsOf(const Page& page, int color = -1) {
  PointSet points;
  for (int y = 0; y < kScreenHeight; ++y)
    for (int x = 0; x < kScreenWidth; ++x) {
      const int value = page[static_cast<std::size_t>(y * kScreenWidth + x)];
      if (color < 0 ? value != 0 : value == color) points.insert({x, y});
    }
  return points;
}

inline bool EightConnected(const PointSet& points) {
  if (points.empty()) return true;
  PointSet seen = {*points.begin()};
  std::vector<Point> todo = {*points.begin()};
  while (!todo.empty()) {
    const auto [x, y] = todo.back();
    todo.pop_back();
    for (int dy = -1; dy <= 1; ++dy)
      for (int dx = -1; dx <= 1; ++dx) {
        const Point next{x + dx, y + dy};
        if (points.count(next) && seen.insert(next).second) todo.push_back(next);
      }
  }
  return seen.size() == points.size();
}

}  // namespace haybop::testing
