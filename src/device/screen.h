// The device's memory: two 640 x 350 pages of palette indices, the 16-entry
// palette and the drawing state. Plain data; the drawing operations in
// graph.h act on the installed platform's Screen.
#pragma once

#include <array>
#include <cstdint>
#include <string>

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

  Page& Active() { return pages[static_cast<std::size_t>(activePage)]; }
  const Page& Active() const { return pages[static_cast<std::size_t>(activePage)]; }
  static bool OnScreen(int x, int y) {
    return x >= 0 && y >= 0 && x < kScreenWidth && y < kScreenHeight;
  }
};

}  // namespace haybop
