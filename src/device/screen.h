// The device's memory: two 640 x 350 pages of palette indices, the 16-entry
// palette and the drawing state. Plain data; the drawing operations in
// graph.h act on the installed platform's Screen, and each notes the part of
// the page it drew on, so a presenter looks at that part only.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>
#include <utility>

namespace haybop {

inline constexpr int kScreenWidth = 640;
inline constexpr int kScreenHeight = 350;
inline constexpr int kPageCount = 2;
inline constexpr int kPageBytes = kScreenWidth * kScreenHeight;
inline constexpr int kColorCount = 16;

using Page = std::array<std::uint8_t, kPageBytes>;

// The colours InitGraph starts with, as EGA colour values.
inline constexpr std::array<std::uint8_t, kColorCount> kDefaultPalette = {
    0, 1, 2, 3, 4, 5, 20, 7, 56, 57, 58, 59, 60, 61, 62, 63};

// A rectangle of a page, both corners included; empty until something is added.
struct Area {
  int left = 0, top = 0, right = -1, bottom = -1;

  bool Empty() const { return right < left || bottom < top; }
  // The part of x1..x2 by y1..y2 (in either order) that lies on a page.
  static Area Clipped(std::int64_t x1, std::int64_t y1, std::int64_t x2, std::int64_t y2);
  static Area Whole();
  void Add(const Area& other);
  bool operator==(const Area&) const = default;
};

struct TextStyle {
  int font = 0;       // DefaultFont or TriplexFont
  int direction = 0;  // HorizDir
  int size = 1;
  // SetUserCharSize: the stroked font's scale on top of its size.
  int multX = 1, divX = 1, multY = 1, divY = 1;
};

struct Screen {
  std::array<Page, kPageCount> pages{};
  std::array<std::uint8_t, kColorCount> palette = kDefaultPalette;  // EGA values 0..63
  int activePage = 0;
  int color = 15;
  int fillColor = 15;
  TextStyle text{};
  bool graphicsOpen = false;
  int graphResult = 0;
  // Why the last InitGraph failed, in the platform's words ("" after success).
  std::string graphError;
  // Bumped on every palette change, so a presenter can cache its lookup table.
  std::uint32_t paletteVersion = 0;

  // What the drawing operations drew on each page since a presenter last took it.
  std::array<Area, kPageCount> touched{};

  // The drawing operations call this with the box of what they draw.
  void Touch(std::int64_t x1, std::int64_t y1, std::int64_t x2, std::int64_t y2) {
    touched[static_cast<std::size_t>(activePage)].Add(Area::Clipped(x1, y1, x2, y2));
  }
  Area TakeTouched(int page) {
    return std::exchange(touched[static_cast<std::size_t>(page)], Area{});
  }

  Page& Active() { return pages[static_cast<std::size_t>(activePage)]; }
  const Page& Active() const { return pages[static_cast<std::size_t>(activePage)]; }
  static bool OnScreen(int x, int y) {
    return x >= 0 && y >= 0 && x < kScreenWidth && y < kScreenHeight;
  }
};

inline Area Area::Clipped(std::int64_t x1, std::int64_t y1, std::int64_t x2, std::int64_t y2) {
  if (x2 < x1) std::swap(x1, x2);
  if (y2 < y1) std::swap(y1, y2);
  x1 = std::max<std::int64_t>(x1, 0);
  y1 = std::max<std::int64_t>(y1, 0);
  x2 = std::min<std::int64_t>(x2, kScreenWidth - 1);
  y2 = std::min<std::int64_t>(y2, kScreenHeight - 1);
  if (x1 > x2 || y1 > y2) return Area{};
  return Area{static_cast<int>(x1), static_cast<int>(y1), static_cast<int>(x2),
              static_cast<int>(y2)};
}

inline Area Area::Whole() {
  return Area{0, 0, kScreenWidth - 1, kScreenHeight - 1};
}

inline void Area::Add(const Area& other) {
  if (other.Empty()) return;
  if (Empty()) {
    *this = other;
    return;
  }
  left = std::min(left, other.left);
  top = std::min(top, other.top);
  right = std::max(right, other.right);
  bottom = std::max(bottom, other.bottom);
}

}  // namespace haybop
