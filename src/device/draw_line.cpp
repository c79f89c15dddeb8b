// Line: the Bresenham line between the end points, both drawn, cut at the
// screen edges. The on-screen part is found analytically, so a line whose
// ends lie far outside costs no more than the pixels it shows.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <utility>

#include "device/graph.h"

namespace haybop {

namespace {

// Products of two coordinate differences reach 2^66.
__extension__ using Wide = __int128;

Wide CeilDiv(Wide num, Wide den) {  // num >= 0, den > 0
  return (num + den - 1) / den;
}

}  // namespace

void Line(int x1, int y1, int x2, int y2) {
  Screen& screen = ActiveScreen();
  Page& page = screen.Active();
  const auto color = static_cast<std::uint8_t>(screen.color);
  // Every pixel of the line lies in the box of its ends.
  screen.Touch(x1, y1, x2, y2);

  // Walk along the major axis a, one pixel a step; b is the minor axis.
  const bool xMajor = std::abs(std::int64_t{x2} - x1) >= std::abs(std::int64_t{y2} - y1);
  std::int64_t a1 = xMajor ? x1 : y1, b1 = xMajor ? y1 : x1;
  std::int64_t a2 = xMajor ? x2 : y2, b2 = xMajor ? y2 : x2;
  // Always from the low end, so a line and its reverse are the same pixels.
  if (a2 < a1) {
    std::swap(a1, a2);
    std::swap(b1, b2);
  }
  const std::int64_t aLimit = xMajor ? kScreenWidth - 1 : kScreenHeight - 1;
  const std::int64_t bLimit = xMajor ? kScreenHeight - 1 : kScreenWidth - 1;
  auto plot = [&](std::int64_t a, std::int64_t b) {
    const std::int64_t x = xMajor ? a : b, y = xMajor ? b : a;
    if (x >= 0 && y >= 0 && x < kScreenWidth && y < kScreenHeight)
      page[static_cast<std::size_t>(y * kScreenWidth + x)] = color;
  };

  const std::int64_t da = a2 - a1;
  const std::int64_t step = b2 >= b1 ? 1 : -1;
  const std::int64_t db = (b2 - b1) * step;
  if (da == 0) {
    plot(a1, b1);
    return;
  }

  // At step i the minor offset is f(i) = floor((2 i db + da) / (2 da)): i db / da
  // rounded, halves away from the start.
  std::int64_t iFirst = std::max<std::int64_t>(0, -a1);
  std::int64_t iLast = std::min<std::int64_t>(da, aLimit - a1);
  // The rows (or columns) on screen are the offsets fLow .. fHigh.
  const std::int64_t fLow = step > 0 ? -b1 : b1 - bLimit;
  const std::int64_t fHigh = step > 0 ? bLimit - b1 : b1;
  if (fHigh < 0) return;
  if (fLow > 0) {
    if (db == 0) return;
    // f(i) >= fLow  <=>  i >= (2 fLow - 1) da / (2 db)
    const Wide first = CeilDiv(Wide{2 * fLow - 1} * da, Wide{2} * db);
    if (first > iLast) return;
    iFirst = std::max(iFirst, static_cast<std::int64_t>(first));
  }
  if (db > 0) {
    // f(i) <= fHigh  <=>  i < (2 fHigh + 1) da / (2 db)
    const Wide last = CeilDiv(Wide{2 * fHigh + 1} * da, Wide{2} * db) - 1;
    if (last < iLast) iLast = static_cast<std::int64_t>(last);
  }
  if (iFirst > iLast) return;

  const Wide twoDa = Wide{2} * da;
  const Wide start = Wide{2} * iFirst * db + da;
  auto offset = static_cast<std::int64_t>(start / twoDa);
  auto rest = static_cast<std::int64_t>(start % twoDa);
  const std::int64_t twoDaNarrow = 2 * da, twoDb = 2 * db;
  for (std::int64_t i = iFirst; i <= iLast; ++i) {
    plot(a1 + i, b1 + step * offset);
    rest += twoDb;
    if (rest >= twoDaNarrow) {  // db <= da: at most one carry a step
      rest -= twoDaNarrow;
      ++offset;
    }
  }
}

}  // namespace haybop
