// Turning a page into pixels through the palette, for a display or a file.
#include <gtest/gtest.h>

#include <array>
#include <span>
#include <vector>

#include "device/graph.h"
#include "device/host/page_pixels.h"
#include "device/palette.h"
#include "device/virtual/virtual_platform.h"

namespace haybop {
namespace {

class PagePixelsTest : public ::testing::Test {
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

TEST_F(PagePixelsTest, AnEntryOf20ShowsAsRed170Green85Blue0) {
  PaletteRecord record = Record(16, -1);
  record.colors[9] = 20;
  SetAllPalette(record);
  EXPECT_EQ(PaletteArgb(screen())[9], 0xFFAA5500U);
}

TEST_F(PagePixelsTest, PaletteArgbFollowsTheScreensPalette) {
  const auto argb = PaletteArgb(screen());
  for (std::size_t i = 0; i < argb.size(); ++i) {
    const Rgb rgb = EgaToRgb(kDefaultPalette[i]);
    EXPECT_EQ(argb[i],
              0xFF000000U | std::uint32_t{rgb.r} << 16 | std::uint32_t{rgb.g} << 8 | rgb.b);
  }
  EXPECT_EQ(argb[0], 0xFF000000U);
  EXPECT_EQ(argb[15], 0xFFFFFFFFU);
}

TEST_F(PagePixelsTest, PageToArgbShowsEachPixelThroughThePalette) {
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
TEST_F(PagePixelsTest, PageToPixelsKeepsEachColoursBytesInTheirOrder) {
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

TEST_F(PagePixelsTest, PageToArgbNeverWritesPastItsOutput) {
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
