// Clipped runs of pixels, shared by the outline and fill primitives. The
// coordinates are 64-bit so that a centre plus a radius anywhere in the int
// range cannot overflow.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "device/screen.h"

namespace haybop {

// Row y from x1 to x2 (x1 <= x2), both included, cut at the edges.
inline void DrawSpan(Page& page, std::int64_t x1, std::int64_t x2, std::int64_t y,
                     std::uint8_t color) {
  if (y < 0 || y >= kScreenHeight) return;
  x1 = std::max<std::int64_t>(x1, 0);
  x2 = std::min<std::int64_t>(x2, kScreenWidth - 1);
  if (x1 > x2) return;
  std::memset(page.data() + y * kScreenWidth + x1, color, static_cast<std::size_t>(x2 - x1 + 1));
}

// Column x from y1 to y2 (y1 <= y2), both included, cut at the edges.
inline void DrawColumn(Page& page, std::int64_t x, std::int64_t y1, std::int64_t y2,
                       std::uint8_t color) {
  if (x < 0 || x >= kScreenWidth) return;
  y1 = std::max<std::int64_t>(y1, 0);
  y2 = std::min<std::int64_t>(y2, kScreenHeight - 1);
  for (std::int64_t y = y1; y <= y2; ++y)
    page[static_cast<std::size_t>(y * kScreenWidth + x)] = color;
}

}  // namespace haybop
