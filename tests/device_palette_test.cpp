// EGA colour values and the palette record.
#include <gtest/gtest.h>

#include <vector>

#include "device/graph.h"
#include "device/palette.h"
#include "device/virtual/virtual_platform.h"

namespace haybop {
namespace {

// Bits 0 to 2 add 170 to blue, green and red, bits 3 to 5 add 85 in the same order. So 20 = 16 + 4
// gives red 170 and green 85. Higher bits are ignored, which makes 84 equal to 20, and -1, with
// all its low bits set, white.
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

// Fills all the entries whatever the size, so a reader that ignored the count would show up as
// changed colours.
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
  // The -128 record tells skipping from masking: its low 6 bits are 0, so masking alone would turn
  // every colour black.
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
    // Skipped entries keep what was there before, so each case must start from the default
    // colours, not the previous case's.
    screen().palette = kDefaultPalette;
    const std::uint32_t version = screen().paletteVersion;
    SetAllPalette(c.record);
    EXPECT_EQ(screen().palette, c.expected) << c.what;
    // The version rises by exactly one per call, even when the record changes no colour.
    EXPECT_EQ(screen().paletteVersion, version + 1) << c.what;
  }
}

}  // namespace
}  // namespace haybop
