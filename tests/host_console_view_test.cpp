/*
 * Draws text consoles into pixel buffers and checks the result cell by cell against the bitmap
 * font. Draw fills a buffer and ExpectCell reads it back through At, so the drawing tests share
 * one route from console text to pixels. The later tests check when blinking matters, that a
 * buffer too small is refused whole, and that the indexed drawing agrees with the coloured one
 * through kTextColors.
 */
#include <gtest/gtest.h>

#include <vector>

#include "device/fonts.h"
#include "device/host/console_view.h"

namespace haybop {
namespace {

constexpr std::uint32_t kBlack = 0xFF000000, kYellow = 0xFFFFFF55, kWhite = 0xFFFFFFFF;

std::vector<std::uint32_t> Draw(const TextConsole& console, bool blinkOn) {
  // The filler is none of the colours expected below, so a pixel that DrawConsole skips shows up
  // as a mismatch.
  std::vector<std::uint32_t> pixels(kConsolePixels, 0x12345678);
  DrawConsole(console, blinkOn, pixels);
  return pixels;
}

std::uint32_t At(const std::vector<std::uint32_t>& pixels, int x, int y) {
  return pixels[static_cast<std::size_t>(y * kConsoleWidth + x)];
}

// Cell (column, row) shows character ch in colour, every glyph row twice.
void ExpectCell(const std::vector<std::uint32_t>& pixels, int column, int row, char ch,
                std::uint32_t color) {
  const GlyphRows& glyph = BitmapGlyph(static_cast<unsigned char>(ch));
  for (int y = 0; y < kCellHeight; ++y) {
    for (int x = 0; x < kCellWidth; ++x) {
      // The top bit of a glyph byte is its leftmost pixel, and halving y gives each glyph row two
      // pixel rows: y of 6 and 7 both read row 3.
      const bool lit = (glyph[static_cast<std::size_t>(y / 2)] & (0x80 >> x)) != 0;
      ASSERT_EQ(At(pixels, column * kCellWidth + x, row * kCellHeight + y), lit ? color : kBlack)
          << "'" << ch << "' at " << x << "," << y;
    }
  }
}

TEST(ConsoleViewTest, DrawsTheGlyphsInTheirColoursRowsDoubled) {
  TextConsole console;
  console.Clear();
  console.SetTextColor(14);
  console.WriteLine("A#");
  console.SetTextColor(15);
  console.WriteLine("g");
  const std::vector<std::uint32_t> pixels = Draw(console, true);
  ExpectCell(pixels, 0, 0, 'A', kYellow);
  ExpectCell(pixels, 1, 0, '#', kYellow);
  ExpectCell(pixels, 0, 1, 'g', kWhite);
  // The last cell of the 80 by 25 grid; ink and ground are both black here, so the whole cell must
  // be black.
  ExpectCell(pixels, 79, 24, ' ', kBlack);
  EXPECT_EQ(pixels.size(), static_cast<std::size_t>(640 * 400));
  EXPECT_EQ(At(pixels, 639, 399), kBlack);  // every pixel is written
}

TEST(ConsoleViewTest, BlinkingTextComesAndGoes) {
  TextConsole console;
  console.Clear();
  // 143 is 128 + 15: the white of 15 with the blink bit on top.
  console.SetTextColor(143);  // blinking white
  console.WriteLine("HAYBOP");
  ExpectCell(Draw(console, true), 0, 0, 'H', kWhite);
  ExpectCell(Draw(console, false), 0, 0, ' ', kBlack);
}

TEST(ConsoleViewTest, OnlyVisibleBlinkingTextNeedsTheBlink) {
  TextConsole console;
  console.Clear();
  console.WriteLine("plain text");
  EXPECT_FALSE(ShowsBlinkingText(console));
  console.SetTextColor(143);
  // An empty line puts no character on the screen, so there is nothing that could blink.
  console.WriteLine("");
  console.WriteLine("   ");  // blank blinking cells look alike either way
  EXPECT_FALSE(ShowsBlinkingText(console));
  console.WriteLine("!");
  EXPECT_TRUE(ShowsBlinkingText(console));
  console.Clear();
  EXPECT_FALSE(ShowsBlinkingText(console));
}

TEST(ConsoleViewTest, AShortBufferIsLeftAlone) {
  TextConsole console;
  console.Clear();
  std::vector<std::uint32_t> small(100, 7);
  DrawConsole(console, true, small);
  EXPECT_EQ(small, std::vector<std::uint32_t>(100, 7));
}

TEST(ConsoleViewTest, TheIndicesAreThePixelsColourForColour) {
  TextConsole console;
  console.Clear();
  for (int color : {7, 14, 0x1F, 143, 0x4E}) {
    console.SetTextColor(color);
    console.WriteLine("Attn : Haybop 0123 !");
  }
  for (const bool blinkOn : {true, false}) {
    std::vector<std::uint32_t> pixels(kConsolePixels);
    // 99 is no colour index, so an entry left unwritten fails the range check below before it can
    // index kTextColors out of bounds.
    std::vector<std::uint8_t> indices(kConsolePixels, 99);
    DrawConsole(console, blinkOn, pixels);
    DrawConsoleIndices(console, blinkOn, indices);
    for (std::size_t i = 0; i < pixels.size(); ++i) {
      ASSERT_LT(indices[i], 16) << i;
      ASSERT_EQ(kTextColors[indices[i]], pixels[i]) << i << (blinkOn ? " blink on" : " off");
    }
  }
  std::vector<std::uint8_t> small(100, 7);
  DrawConsoleIndices(console, true, small);
  EXPECT_EQ(small, std::vector<std::uint8_t>(100, 7));
}

}  // namespace
}  // namespace haybop
