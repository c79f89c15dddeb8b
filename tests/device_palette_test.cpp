// EGA colour values, the palette record and turning a page into pixels.
#include <gtest/gtest.h>

#include <vector>

#include "device/graph.h"
#include "device/host/page_pixels.h"
#include "device/palette.h"
#include "device/virtual/virtual_platform.h"

namespace haybop {
namespace {

TEST(EgaToRgbTest, TwoThirdsAndOneThirdBitsPerChannel) {
  struct Case {
    int ega;
    Rgb rgb;
  };
  for (Case c :
       {Case{0, {0, 0, 0}}, Case{1, {0, 0, 170}}, Case{2, {0, 170, 0}}, Case{4, {170, 0, 0}},
        Case{8, {0, 0, 85}}, Case{16, {0, 85, 0}}, Case{32, {85, 0, 0}}, Case{7, {170, 170, 170}},
        Case{56, {85, 85, 85}}, Case{20, {170, 85, 0}}, Case{63, {255, 255, 255}},
        Case{20 + 64, {170, 85, 0}}, Case{127, {255, 255, 255}}, Case{-1, {255, 255, 255}}}) {
    EXPECT_EQ(EgaToRgb(c.ega), c.rgb) << c.ega;
  }
}

class PaletteTest : public ::testing::Test {
 protected:
  Screen& screen() { return vp->GetScreen(); }
  ScopedVirtualPlatform vp;
};

PaletteRecord Record(std::uint8_t size, std::int8_t fillWith) {
  PaletteRecord record;
  record.size = size;
  record.colors.fill(fillWith);
  return record;
}

TEST_F(PaletteTest, RecordRules) {
  using Colors = std::array<std::uint8_t, kColorCount>;
  struct Case {
    const char* what;
    PaletteRecord record;
    Colors expected;
  };
  PaletteRecord keepFive = Record(16, 33);
  keepFive.colors[5] = -1;
  PaletteRecord high = Record(16, 63 + 21);  // 84: low 6 bits are 20
  Colors keptFive;
  keptFive.fill(33);
  keptFive[5] = kDefaultPalette[5];
  Colors firstThree = kDefaultPalette;
  firstThree[0] = firstThree[1] = firstThree[2] = 20;
  Colors all20;
  all20.fill(20);
  Colors all33;
  all33.fill(33);
  const Case cases[] = {
      {"count 0 keeps the start colours", Record(0, 20), kDefaultPalette},
      {"count 3 applies the first three", Record(3, 20), firstThree},
      {"count 16 applies all", Record(16, 33), all33},
      {"count 20 counts as 16", Record(20, 20), all20},
      {"count 255 counts as 16", Record(255, 20), all20},
      {"entry -1 keeps its colour", keepFive, keptFive},
      {"entries above 63 keep their low 6 bits", high, all20},
      {"all negative keeps everything", Record(16, -128), kDefaultPalette},
  };
  for (const Case& c : cases) {
    screen().palette = kDefaultPalette;
    const std::uint32_t version = screen().paletteVersion;
    SetAllPalette(c.record);
    EXPECT_EQ(screen().palette, c.expected) << c.what;
    EXPECT_EQ(screen().paletteVersion, version + 1) << c.what;
  }
}

TEST_F(PaletteTest, AnEntryOf20ShowsAsRed170Green85Blue0) {
  PaletteRecord record = Record(16, -1);
  record.colors[9] = 20;
  SetAllPalette(record);
  EXPECT_EQ(PaletteArgb(screen())[9], 0xFFAA5500U);
}

TEST_F(PaletteTest, PaletteArgbFollowsTheScreensPalette) {
  const auto argb = PaletteArgb(screen());
  for (std::size_t i = 0; i < argb.size(); ++i) {
    const Rgb rgb = EgaToRgb(kDefaultPalette[i]);
    EXPECT_EQ(argb[i],
              0xFF000000U | std::uint32_t{rgb.r} << 16 | std::uint32_t{rgb.g} << 8 | rgb.b);
  }
  EXPECT_EQ(argb[0], 0xFF000000U);
  EXPECT_EQ(argb[15], 0xFFFFFFFFU);
}

TEST_F(PaletteTest, PageToArgbShowsEachPixelThroughThePalette) {
  Page& page = screen().pages[1];
  for (std::size_t i = 0; i < page.size(); ++i) page[i] = static_cast<std::uint8_t>(i % 16);
  page[5] = 0x13;  // not a colour index: shown as its low four bits
  const auto colors = PaletteArgb(screen());

  std::vector<std::uint32_t> out(kPageBytes, 0x12345678U);
  PageToArgb(screen(), 1, out);
  for (std::size_t i = 0; i < out.size(); ++i) ASSERT_EQ(out[i], colors[i == 5 ? 3 : i % 16]) << i;

  // A palette change shows on the next conversion.
  SetAllPalette(Record(16, 4));
  PageToArgb(screen(), 1, out);
  EXPECT_EQ(out[0], 0xFFAA0000U);
  EXPECT_EQ(out[kPageBytes - 1], 0xFFAA0000U);
}

// Colours whose four bytes all differ, as a display in another byte order
// would give them: each byte must land where its colour put it, in the fast
// run of sixteen pixels and in the last few alike.
TEST_F(PaletteTest, PageToPixelsKeepsEachColoursBytesInTheirOrder) {
  std::array<std::uint32_t, kColorCount> colors{};
  for (std::size_t i = 0; i < colors.size(); ++i) {
    const auto c = static_cast<std::uint32_t>(i);
    colors[i] = (c + 1) << 24 | (0x40 + c) << 16 | (0x80 + c) << 8 | (0xC0 + c);
  }
  Page& page = screen().pages[0];
  for (std::size_t i = 0; i < page.size(); ++i) page[i] = static_cast<std::uint8_t>(i * 7);
  std::vector<std::uint32_t> out(kPageBytes - 5, 0);  // not a whole number of sixteens
  PageToPixels(page, colors, out);
  for (std::size_t i = 0; i < out.size(); ++i) ASSERT_EQ(out[i], colors[page[i] & 15]) << i;
}

TEST_F(PaletteTest, PageToArgbNeverWritesPastItsOutput) {
  std::vector<std::uint32_t> out(100, 7);
  PageToArgb(screen(), 0, std::span(out).first(50));
  EXPECT_EQ(out[49], 0xFF000000U);
  EXPECT_EQ(out[50], 7u);

  std::vector<std::uint32_t> untouched(kPageBytes, 7);
  PageToArgb(screen(), 2, untouched);
  PageToArgb(screen(), -1, untouched);
  EXPECT_EQ(untouched, std::vector<std::uint32_t>(kPageBytes, 7));
}

}  // namespace
}  // namespace haybop
