/*
 * Paints the text console cell by cell into a pixel buffer, and tells whether blinking makes a
 * visible difference. One template does the drawing for both output forms: it looks each colour up
 * in whatever it is given, the table for 32-bit pixels or Identity for bare indices.
 */
#include "device/host/console_view.h"

#include "device/fonts.h"

namespace haybop {

const std::array<std::uint32_t, 16> kTextColors = {
    0xFF000000, 0xFF0000AA, 0xFF00AA00, 0xFF00AAAA, 0xFFAA0000, 0xFFAA00AA, 0xFFAA5500, 0xFFAAAAAA,
    0xFF555555, 0xFF5555FF, 0xFF55FF55, 0xFF55FFFF, 0xFFFF5555, 0xFFFF55FF, 0xFFFFFF55, 0xFFFFFFFF,
};

namespace {
bool Blank(const GlyphRows& glyph) {
  for (const std::uint8_t row : glyph) {
    if (row != 0) return false;
  }
  return true;
}
}  // namespace

namespace {
// Each pixel as colors[text colour], into out of kConsolePixels.
template <typename Pixel, typename Colors>
void DrawCells(const TextConsole& console, bool blinkOn, const Colors& colors, Pixel* out) {
  for (int row = 0; row < TextConsole::kRows; ++row) {
    for (int column = 0; column < TextConsole::kColumns; ++column) {
      const TextConsole::Cell& cell = console.At(column, row);
      // The background has only three bits, since the attribute's top bit is masked off: 0x1E is
      // colour 14 on colour 1.
      const Pixel background = colors[(cell.attr >> 4) & 0x07];
      const bool hidden = (cell.attr & TextConsole::kBlinkBit) != 0 && !blinkOn;
      const Pixel foreground = hidden ? background : colors[cell.attr & 0x0F];
      const GlyphRows& glyph = BitmapGlyph(static_cast<unsigned char>(cell.ch));
      for (int y = 0; y < kCellHeight; ++y) {
        // Each glyph row serves two pixel rows: y = 6 and y = 7 both take row 3.
        const std::uint8_t bits = glyph[static_cast<std::size_t>(y / 2)];
        // Cell row 1, column 2 starts at 16 * 640 + 16 = 10256.
        Pixel* line = out + static_cast<std::size_t>((row * kCellHeight + y) * kConsoleWidth +
                                                     column * kCellWidth);
        for (int x = 0; x < kCellWidth; ++x)
          line[x] = (bits & (0x80 >> x)) != 0 ? foreground : background;
      }
    }
  }
}

// Gives back the index itself, so DrawCells writes colour numbers without a table.
struct Identity {
  std::uint8_t operator[](int index) const { return static_cast<std::uint8_t>(index); }
};
}  // namespace

void DrawConsole(const TextConsole& console, bool blinkOn, std::span<std::uint32_t> out) {
  // A buffer that is too short is left untouched, because DrawCells writes every pixel without
  // checking.
  if (out.size() < static_cast<std::size_t>(kConsolePixels)) return;
  DrawCells(console, blinkOn, kTextColors, out.data());
}

void DrawConsoleIndices(const TextConsole& console, bool blinkOn, std::span<std::uint8_t> out) {
  if (out.size() < static_cast<std::size_t>(kConsolePixels)) return;
  DrawCells(console, blinkOn, Identity{}, out.data());
}

// Stops at the first cell whose blink can be seen; a glyph with no pixels set or with its
// background's colour does not count.
bool ShowsBlinkingText(const TextConsole& console) {
  for (int row = 0; row < TextConsole::kRows; ++row) {
    for (int column = 0; column < TextConsole::kColumns; ++column) {
      const TextConsole::Cell& cell = console.At(column, row);
      if ((cell.attr & TextConsole::kBlinkBit) == 0) continue;
      if ((cell.attr & 0x0F) == ((cell.attr >> 4) & 0x07)) continue;  // the same colour on itself
      if (!Blank(BitmapGlyph(static_cast<unsigned char>(cell.ch)))) return true;
    }
  }
  return false;
}

}  // namespace haybop
