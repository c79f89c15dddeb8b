// OutTextXY, TextWidth and TextHeight for both fonts. The pen works in 64-bit
// coordinates, so a text placed anywhere in the int range never overflows;
// only pixels on the screen are written.
#include <algorithm>
#include <cstdint>
#include <string_view>

#include "device/fonts.h"
#include "device/graph.h"

namespace haybop {
namespace {

// Sizes run 1..10; 0 and below draw at 1, larger ones at 10.
int EffectiveSize(int size) {
  return std::clamp(size, 1, 10);
}

// The triplex font at size 4 is one font unit a pixel; other sizes scale in
// proportion, and the user's character size scales on top of that.
struct Ratio {
  std::int64_t num;
  std::int64_t den;
};
Ratio TriplexScaleX(const TextStyle& style) {
  return {std::int64_t{EffectiveSize(style.size)} * style.multX, std::int64_t{4} * style.divX};
}
Ratio TriplexScaleY(const TextStyle& style) {
  return {std::int64_t{EffectiveSize(style.size)} * style.multY, std::int64_t{4} * style.divY};
}

// Nearest whole pixel, halves away from zero.
std::int64_t Scaled(std::int64_t units, Ratio r) {
  const std::int64_t twice = 2 * units * r.num;
  return twice >= 0 ? (twice + r.den) / (2 * r.den) : -((-twice + r.den) / (2 * r.den));
}

std::uint8_t PenColor(const Screen& screen) {
  return static_cast<std::uint8_t>(screen.color & 15);
}

void Plot(Page& page, int x, int y, std::uint8_t color) {
  if (Screen::OnScreen(x, y)) page[static_cast<std::size_t>(y * kScreenWidth + x)] = color;
}

// A bitmap character is drawn only when its whole cell lies on the screen.
void DrawBitmapText(Screen& screen, std::int64_t x, std::int64_t y, std::string_view text,
                    int size) {
  const std::int64_t cell = 8 * std::int64_t{size};
  if (y < 0 || y + cell > kScreenHeight) return;
  Page& page = screen.Active();
  const std::uint8_t color = PenColor(screen);
  if (!text.empty())
    screen.Touch(x, y, x + cell * static_cast<std::int64_t>(text.size()) - 1, y + cell - 1);
  std::int64_t penX = x;
  for (const char ch : text) {
    if (penX + cell > kScreenWidth) break;  // this and every later cell hang off the right
    if (penX >= 0) {
      const GlyphRows& rows = BitmapGlyph(static_cast<unsigned char>(ch));
      const int left = static_cast<int>(penX);
      const int top = static_cast<int>(y);
      for (int r = 0; r < 8; ++r) {
        if (rows[r] == 0) continue;
        for (int c = 0; c < 8; ++c) {
          if ((rows[r] & (0x80u >> c)) == 0) continue;
          for (int dy = 0; dy < size; ++dy) {
            std::uint8_t* row =
                &page[static_cast<std::size_t>((top + r * size + dy) * kScreenWidth)];
            std::fill_n(row + left + c * size, size, color);
          }
        }
      }
    }
    penX += cell;
  }
}

// Bresenham, both ends included, each pixel clipped on its own. Segments
// are short (a glyph is at most a few hundred pixels), so this is cheap.
void DrawClippedLine(Page& page, int x1, int y1, int x2, int y2, std::uint8_t color) {
  const int dx = x2 > x1 ? x2 - x1 : x1 - x2;
  const int dy = y2 > y1 ? y1 - y2 : y2 - y1;
  const int sx = x1 < x2 ? 1 : -1;
  const int sy = y1 < y2 ? 1 : -1;
  int err = dx + dy;
  for (;;) {
    Plot(page, x1, y1, color);
    if (x1 == x2 && y1 == y2) return;
    const int e2 = 2 * err;
    if (e2 >= dy) {
      err += dy;
      x1 += sx;
    }
    if (e2 <= dx) {
      err += dx;
      y1 += sy;
    }
  }
}

// Each glyph advances by its own width rounded to whole pixels, so a letter
// looks the same wherever it stands and a text drawn in pieces matches the
// text drawn whole.
std::int64_t TriplexAdvance(unsigned char ch, Ratio sx) {
  const StrokeGlyph* glyph = TriplexGlyph(ch);
  if (glyph == nullptr) glyph = TriplexGlyph(' ');
  return Scaled(glyph->right - glyph->left, sx);
}

void DrawTriplexText(Screen& screen, std::int64_t x, std::int64_t y, std::string_view text) {
  const Ratio sx = TriplexScaleX(screen.text);
  const Ratio sy = TriplexScaleY(screen.text);
  const int top = kTriplexStrokes.top;
  // A text wholly above or below the screen draws nothing.
  const std::int64_t cellBottom = y + Scaled(kTriplexStrokes.bottom - top, sy);
  if (cellBottom < 0 || y >= kScreenHeight) return;
  Page& page = screen.Active();
  const std::uint8_t color = PenColor(screen);

  std::int64_t penX = x;
  for (const char ch : text) {
    const unsigned char code = static_cast<unsigned char>(ch);
    // Strokes never reach left of the pen, so from here on all is off screen.
    if (penX >= kScreenWidth) break;
    const std::int64_t advance = TriplexAdvance(code, sx);
    const StrokeGlyph* glyph = TriplexGlyph(code);
    if (glyph != nullptr && penX + advance >= 0) {
      // Within a glyph of the screen now, so int holds every point.
      const int left = static_cast<int>(penX);
      const int cellTop = static_cast<int>(y);
      bool penDown = false;
      int lastX = 0, lastY = 0;
      for (const StrokePoint& point : TriplexPoints(*glyph)) {
        if (point.x == kPenUp) {
          penDown = false;
          continue;
        }
        const int px = left + static_cast<int>(Scaled(point.x - glyph->left, sx));
        const int py = cellTop + static_cast<int>(Scaled(point.y - top, sy));
        if (penDown) {
          DrawClippedLine(page, lastX, lastY, px, py, color);
          screen.Touch(lastX, lastY, px, py);
        } else {
          Plot(page, px, py, color);
          screen.Touch(px, py, px, py);
        }
        lastX = px;
        lastY = py;
        penDown = true;
      }
    }
    penX += advance;
  }
}

}  // namespace

void OutTextXY(int x, int y, std::string_view text) {
  Screen& screen = ActiveScreen();
  // Only horizontal text is drawn; any other direction is taken as horizontal.
  if (screen.text.font == TriplexFont) {
    DrawTriplexText(screen, x, y, text);
  } else {
    DrawBitmapText(screen, x, y, text, EffectiveSize(screen.text.size));
  }
}

int TextWidth(std::string_view text) {
  const TextStyle& style = ActiveScreen().text;
  std::int64_t width = 0;
  if (style.font == TriplexFont) {
    const Ratio sx = TriplexScaleX(style);
    for (const char ch : text) width += TriplexAdvance(static_cast<unsigned char>(ch), sx);
  } else {
    width = 8 * std::int64_t{EffectiveSize(style.size)} * static_cast<std::int64_t>(text.size());
  }
  return static_cast<int>(std::min<std::int64_t>(width, INT32_MAX));
}

int TextHeight(std::string_view) {
  const TextStyle& style = ActiveScreen().text;
  if (style.font == TriplexFont)
    return static_cast<int>(
               Scaled(kTriplexStrokes.bottom - kTriplexStrokes.top, TriplexScaleY(style))) +
           1;
  return 8 * EffectiveSize(style.size);
}

}  // namespace haybop
