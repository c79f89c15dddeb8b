// Circle and PieSlice: the EGA's pixels are taller than wide, so a circle is
// an ellipse whose vertical radius is r * 7750 / 10000.
//
// The filled ellipse is every pixel (u, v) around the centre with
// (u / (a + 1/2))^2 + (v / (b + 1/2))^2 <= 1; each of its rows is one run
// -w(v) .. w(v). The outline is the pixels of that set with a neighbour
// (left, right, up or down) outside it: an 8-connected ring, symmetric in
// all four quadrants, reaching exactly a across and b up and down. Each
// row's run comes from an integer square root, so only the rows on screen
// cost anything, however large the radius.
#include <algorithm>
#include <cmath>
#include <cstdint>

#include "device/draw_span.h"
#include "device/graph.h"

namespace haybop {

namespace {

// (2a + 1)^2 (2b + 1)^2 reaches 2^127.3 for a radius near the int limit.
__extension__ using Wide = unsigned __int128;

Wide SquareRoot(Wide n) {
  if (n < (Wide{1} << 62)) {
    // Every circle on the screen lands here: a double's root is off by at
    // most one and 64 bits hold the check.
    const auto small = static_cast<std::uint64_t>(n);
    auto root = static_cast<std::uint64_t>(std::sqrt(static_cast<double>(small)));
    while (root > 0 && root * root > small) --root;
    while ((root + 1) * (root + 1) <= small) ++root;
    return root;
  }
  auto root = static_cast<Wide>(std::sqrt(static_cast<long double>(n)));
  while (root > 0 && root * root > n) --root;
  while ((root + 1) * (root + 1) <= n) ++root;
  return root;
}

class EllipseRows {
 public:
  explicit EllipseRows(int r)
      : a_(r),
        b_(static_cast<std::int64_t>(r) * 7750 / 10000),
        twoA1_(2 * a_ + 1),
        twoB1_(2 * b_ + 1) {}

  std::int64_t VerticalRadius() const { return b_; }

  // Half the width of row v of the filled ellipse, 0 <= v <= b; -1 above it.
  std::int64_t HalfWidth(std::int64_t v) const {
    if (v > b_) return -1;
    // Largest u with 4 (2b+1)^2 u^2 <= (2a+1)^2 ((2b+1)^2 - 4 v^2).
    const Wide across = twoA1_ * twoA1_ * (twoB1_ * twoB1_ - Wide(4) * Wide(v) * Wide(v));
    return static_cast<std::int64_t>(SquareRoot(across) / (2 * twoB1_));
  }

 private:
  std::int64_t a_, b_;
  Wide twoA1_, twoB1_;
};

// Calls row(v, y) for each row offset v >= 0 whose screen row y = cy -/+ v is
// on screen, upper half first; the centre row once.
template <typename RowFn>
void ForEachVisibleRow(std::int64_t cy, std::int64_t b, RowFn row) {
  const std::int64_t maxY = kScreenHeight - 1;
  // Upper half: y = cy - v, v = 0 .. b.
  for (std::int64_t v = std::max<std::int64_t>(0, cy - maxY); v <= std::min(b, cy); ++v)
    row(v, cy - v);
  // Lower half: y = cy + v, v = 1 .. b.
  for (std::int64_t v = std::max<std::int64_t>(1, -cy); v <= std::min(b, maxY - cy); ++v)
    row(v, cy + v);
}

// The outline's pixels in row offset v: the ends of the run and the part of it
// that the next row out does not cover.
void DrawOutlineRow(Page& page, std::int64_t cx, std::int64_t y, std::int64_t width,
                    std::int64_t widthOut, std::uint8_t color) {
  const std::int64_t inner = std::min(width, widthOut + 1);
  DrawSpan(page, cx + inner, cx + width, y, color);
  DrawSpan(page, cx - width, cx - inner, y, color);
}

void DrawEllipse(int x, int y, int r, bool fill) {
  if (r < 0) return;
  Screen& screen = ActiveScreen();
  Page& page = screen.Active();
  const auto color = static_cast<std::uint8_t>(screen.color);
  const auto fillColor = static_cast<std::uint8_t>(screen.fillColor);
  const EllipseRows rows(r);
  const std::int64_t cx = x;
  // Nothing to do when the ellipse lies wholly left or right of the screen.
  if (cx + r < 0 || cx - r > kScreenWidth - 1) return;
  screen.Touch(cx - r, std::int64_t{y} - rows.VerticalRadius(), cx + r,
               std::int64_t{y} + rows.VerticalRadius());
  // Rows come in order of v, so a row's outer neighbour is the next row's width.
  std::int64_t knownV = -1, knownWidth = 0;
  ForEachVisibleRow(y, rows.VerticalRadius(), [&](std::int64_t v, std::int64_t row) {
    const std::int64_t width = v == knownV ? knownWidth : rows.HalfWidth(v);
    const std::int64_t widthOut = rows.HalfWidth(v + 1);
    knownV = v + 1;
    knownWidth = widthOut;
    if (fill) DrawSpan(page, cx - width, cx + width, row, fillColor);
    DrawOutlineRow(page, cx, row, width, widthOut, color);
  });
}

}  // namespace

void Circle(int x, int y, int r) {
  DrawEllipse(x, y, r, false);
}

void PieSlice(int x, int y, int /*startAngle*/, int /*endAngle*/, int r) {
  // The game only draws full turns.
  DrawEllipse(x, y, r, true);
}

}  // namespace haybop
