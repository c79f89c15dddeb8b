/*
 * Pins down the parsers' results and exact error texts, and the byte layout of both encoders. The
 * rejection cases are tables of input and expected message, run through helpers that turn a thrown
 * SourceError into its text. Since the messages carry the line number, a change in the order of
 * the parsers' checks can show up here. The encoder and Place tests build their input by hand and
 * so don't depend on the parsers.
 */
#include "art_source.h"

#include <gtest/gtest.h>

#include <string>

namespace haybop::artc {
namespace {

// Returns "(accepted)" when nothing is thrown, so an input that wrongly passes shows up as a plain
// text mismatch.
std::string ErrorOfGrid(const std::string& text, int width, int height) {
  try {
    ParseGrid(text, "cow.txt", width, height);
  } catch (const SourceError& e) {
    return e.Message();
  }
  return "(accepted)";
}

std::string ErrorOfPalette(const std::string& text) {
  try {
    ParsePalette(text, "palette.txt");
  } catch (const SourceError& e) {
    return e.Message();
  }
  return "(accepted)";
}

std::string GoodPalette() {
  std::string text = "# comment line\n\n";
  // The values run from 0 to 60, within the limit of 63, and the remark after each one exercises
  // the cutting of comments.
  for (int i = 0; i < 16; ++i) text += std::to_string(i) + " " + std::to_string(i * 4) + "  # c\n";
  return text;
}

TEST(ParseGrid, ReadsHexDigitsSkippingCommentsAndCarriageReturns) {
  // The '\r' has to go before the digits are checked, or it would be rejected as a fourth
  // character of the first row.
  const Grid g = ParseGrid("# a cow\n0aF\r\n1b9\n", "cow.txt", 3, 2);
  EXPECT_EQ(g.width, 3);
  EXPECT_EQ(g.height, 2);
  EXPECT_EQ(g.pixels, (std::vector<std::uint8_t>{0, 10, 15, 1, 11, 9}));
}

struct BadGrid {
  const char* text;
  const char* message;
};

class ParseGridRejects : public testing::TestWithParam<BadGrid> {};

// All cases are parsed as a grid 3 wide and 2 high, which is where the expected counts in the
// messages come from.
TEST_P(ParseGridRejects, NamingTheLineAndTheFault) {
  EXPECT_EQ(ErrorOfGrid(GetParam().text, 3, 2), GetParam().message);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ParseGridRejects,
    testing::Values(
        BadGrid{"012\n01\n", "cow.txt:2: expected 3 pixels, found 2"},
        BadGrid{"012\n0123\n", "cow.txt:2: expected 3 pixels, found 4"},
        BadGrid{"#\n0g2\n012\n", "cow.txt:2: column 2: 'g' is not a hex digit (colour 0-f)"},
        BadGrid{"01 \n012\n", "cow.txt:1: column 3: a blank is not a hex digit (colour 0-f)"},
        BadGrid{"012\n", "cow.txt: expected 2 rows of pixels, found 1"},
        BadGrid{"", "cow.txt: expected 2 rows of pixels, found 0"},
        BadGrid{"012\n012\n012\n", "cow.txt:3: more than 2 rows of pixels"},
        BadGrid{"012\n\n", "cow.txt:2: expected 3 pixels, found 0"}));

TEST(ParsePalette, ReadsSixteenValuesInOrder) {
  const auto values = ParsePalette(GoodPalette(), "palette.txt");
  for (int i = 0; i < 16; ++i) EXPECT_EQ(values[static_cast<std::size_t>(i)], i * 4);
}

// text is a std::string, unlike in BadGrid, because one case is joined together from GoodPalette()
// and a pointer into that temporary would dangle.
struct BadPalette {
  std::string text;
  const char* message;
};

class ParsePaletteRejects : public testing::TestWithParam<BadPalette> {};

TEST_P(ParsePaletteRejects, NamingTheLineAndTheFault) {
  EXPECT_EQ(ErrorOfPalette(GetParam().text), GetParam().message);
}

// 64 is one above the range, while "-1" and "sky" both come out of ParseNumber as -1 and so share
// a message.
INSTANTIATE_TEST_SUITE_P(
    Cases, ParsePaletteRejects,
    testing::Values(
        BadPalette{"0 0\n1 64\n",
                   "palette.txt:2: \"64\" is not an EGA colour value (a whole number 0-63)"},
        BadPalette{"0 -1\n",
                   "palette.txt:1: \"-1\" is not an EGA colour value (a whole number 0-63)"},
        BadPalette{"0 sky\n",
                   "palette.txt:1: \"sky\" is not an EGA colour value (a whole number 0-63)"},
        BadPalette{"0 0\n2 0\n", "palette.txt:2: expected colour index 1, found \"2\""},
        BadPalette{"0\n", "palette.txt:1: expected \"index value\", found one word"},
        BadPalette{"0 1 2\n", "palette.txt:1: expected \"index value\", found more words"},
        BadPalette{"0 0\n1 1\n", "palette.txt: expected 16 colours, found 2"},
        BadPalette{GoodPalette() + "16 0\n", "palette.txt:19: more than 16 colours"}));

// Pixel 0 is 0xf and sets the top bit in all four planes; pixel 8 is 0x9 and gives 0x80 in the
// second byte of planes 3 and 0 only.
TEST(EncodeImage, WritesPlanesHighestFirstWithPaddingAndTrailer) {
  // 9 x 1: the ninth pixel spills into a second byte per plane.
  Grid g{9, 1, {0xf, 0x1, 0x2, 0x4, 0x8, 0x0, 0x0, 0x0, 0x9}};
  const std::vector<std::uint8_t> expected = {8,    0,    0, 0,  // width - 1, height - 1
                                              0x88, 0x80,        // plane 3: pixels 0, 4 and 8
                                              0x90, 0x00,        // plane 2: pixels 0, 3
                                              0xa0, 0x00,        // plane 1: pixels 0, 2
                                              0xc0, 0x80,        // plane 0: pixels 0, 1 and 8
                                              0,    0};          // trailer
  EXPECT_EQ(EncodeImage(g), expected);
}

TEST(EncodeImage, SheetSizeMatchesTheGamesPicture) {
  Grid sheet{450, 150, std::vector<std::uint8_t>(450 * 150, 1)};
  const auto bytes = EncodeImage(sheet);
  // A row takes 4 planes of 57 bytes, so 150 rows make 34200, plus 4 header and 2 trailer bytes.
  // ASSERT ends the test on a mismatch, as the indexing below needs the full size.
  ASSERT_EQ(bytes.size(), 34206u);
  EXPECT_EQ(bytes[0], 0xc1);
  EXPECT_EQ(bytes[1], 0x01);
  EXPECT_EQ(bytes[2], 0x95);
  EXPECT_EQ(bytes[3], 0x00);
  // Colour 1 sets only plane 0; the last byte of each plane row holds 2 pixels.
  EXPECT_EQ(bytes[4 + 3 * 57 + 56], 0xc0);
  // Planes 3, 2 and 1 of the first row fill 3 * 57 bytes after the header, then plane 0 begins;
  // its byte 55 is the last with eight real pixels.
  EXPECT_EQ(bytes[4 + 3 * 57 + 55], 0xff);
  EXPECT_EQ(bytes[4], 0x00);
}

TEST(EncodePalette, CountSixteenThenTheValues) {
  std::array<std::uint8_t, 16> values{};
  // A falling run, so reversed values would show: the last is 63 - 15 = 48.
  for (std::size_t i = 0; i < 16; ++i) values[i] = static_cast<std::uint8_t>(63 - i);
  const auto bytes = EncodePalette(values);
  ASSERT_EQ(bytes.size(), 17u);
  EXPECT_EQ(bytes[0], 16);
  EXPECT_EQ(bytes[1], 63);
  EXPECT_EQ(bytes[16], 48);
}

TEST(Place, CopiesTheSpriteAtItsCorner) {
  Grid sheet{4, 3, std::vector<std::uint8_t>(12, 1)};
  Place(sheet, Grid{2, 2, {5, 6, 7, 8}}, 1, 1);
  // The corner (1, 1) is index 1 * 4 + 1 = 5, and the second sprite row starts one sheet width
  // later, at 9.
  EXPECT_EQ(sheet.pixels, (std::vector<std::uint8_t>{1, 1, 1, 1, 1, 5, 6, 1, 1, 7, 8, 1}));
}

}  // namespace
}  // namespace haybop::artc
