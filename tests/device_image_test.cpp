// Images: their size, the planar layout to the bit, grabbing and putting,
// and every way a buffer can fail to be drawn.
#include <gtest/gtest.h>

#include <climits>
#include <random>
#include <vector>

#include "device/graph.h"
#include "device/image.h"
#include "device/virtual/virtual_platform.h"
#include "device_pixels.h"

namespace haybop {
namespace {

using testing::PixelsOf;

using Bytes = std::vector<std::uint8_t>;

// Tests write and read page bytes directly through Set and At, so the image calls are checked
// against pixels that no drawing function has touched.
class ImageTest : public ::testing::Test {
 protected:
  Page& page(int p = 0) { return vp->GetScreen().pages[static_cast<std::size_t>(p)]; }
  // Goes to page 0 whichever page is active, with no range check: the coordinates must be on the
  // screen.
  void Set(int x, int y, int color) {
    page()[static_cast<std::size_t>(y * kScreenWidth + x)] = static_cast<std::uint8_t>(color);
  }
  int At(int x, int y) { return page()[static_cast<std::size_t>(y * kScreenWidth + x)]; }
  // Fills the area, corners included, with colours 0 to 15. The generator's sequence is fixed by
  // the C++ standard, so a seed gives the same pixels on every run.
  void Scribble(int x1, int y1, int x2, int y2, unsigned seed) {
    std::mt19937 random(seed);
    for (int y = y1; y <= y2; ++y)
      for (int x = x1; x <= x2; ++x) Set(x, y, static_cast<int>(random() % 16));
  }
  ScopedVirtualPlatform vp;
};

TEST(ImageSizeTest, FourPlanesOfWholeBytesPerRowPlusSix) {
  struct Case {
    int x1, y1, x2, y2;
    unsigned size;
  };
  // A plane row is rounded up to whole bytes. 450 pixels take 57 bytes, times 4 planes and 150
  // rows is 34200, plus 6 is 34206. Going from 8 to 9 pixels adds a byte in each plane, so 10
  // becomes 14.
  for (Case c : {Case{0, 0, 449, 149, 34206}, Case{1, 1, 50, 50, 1406}, Case{1, 1, 17, 12, 150},
                 Case{449, 149, 0, 0, 34206}, Case{0, 0, 0, 0, 10}, Case{0, 0, 7, 0, 10},
                 Case{0, 0, 8, 0, 14}, Case{0, 0, 639, 349, 112006}, Case{-5, -5, -5, -5, 10}}) {
    EXPECT_EQ(ImageSize(c.x1, c.y1, c.x2, c.y2), c.size)
        << c.x1 << "," << c.y1 << " " << c.x2 << "," << c.y2;
    // ImageBytes takes a width and a height, so the inclusive corners are turned into counts, in
    // either order.
    EXPECT_EQ(ImageSize(c.x1, c.y1, c.x2, c.y2),
              ImageBytes(std::abs(c.x2 - c.x1) + 1, std::abs(c.y2 - c.y1) + 1));
  }
  // Too large to count in an unsigned: the largest one, never a wrapped small size.
  EXPECT_EQ(ImageSize(INT_MIN, INT_MIN, INT_MAX, INT_MAX), UINT_MAX);
}

TEST(ImageHeaderTest, NeedsTheRowsItAnnouncesButNotTheTrailer) {
  // 10 x 2: two bytes a plane row, 16 bytes of rows.
  Bytes image = {9, 0, 1, 0};
  // The header holds width - 1 and height - 1, each in two bytes, low byte first. Four header
  // bytes and 16 of rows make 20, with no trailer.
  image.resize(4 + 16);
  const auto header = ReadImageHeader(image);
  ASSERT_TRUE(header);
  EXPECT_EQ(header->width, 10);
  EXPECT_EQ(header->height, 2);

  // 19 bytes are one short of the last row, and 3 do not even hold the header.
  EXPECT_FALSE(ReadImageHeader(std::span(image).first(19)));
  EXPECT_FALSE(ReadImageHeader(std::span(image).first(3)));
  EXPECT_FALSE(ReadImageHeader({}));
  // A header of 65536 x 65536 in a buffer of a few bytes.
  EXPECT_FALSE(ReadImageHeader(Bytes{0xFF, 0xFF, 0xFF, 0xFF, 0, 0}));
  // The smallest image needs 4 header bytes and one byte for each of the four planes, 8 in all.
  EXPECT_TRUE(ReadImageHeader(Bytes{0, 0, 0, 0, 1, 2, 3, 4}));  // 1 x 1
}

TEST_F(ImageTest, GetImageWritesTheLayoutToTheBit) {
  // Row 0: colours 0 .. 9; row 1: colour 15 throughout.
  for (int x = 0; x < 10; ++x) {
    // Colour equals column, so each plane of this row gets its own bit pattern.
    Set(100 + x, 50, x);
    Set(100 + x, 51, 15);
  }
  // The 0xAA filling reveals which bytes GetImage leaves alone.
  Bytes buffer(ImageSize(100, 50, 109, 51), 0xAA);
  ASSERT_EQ(buffer.size(), 22u);
  GetImage(100, 50, 109, 51, buffer);
  // The leftmost pixel is the highest bit. Plane 3 is set for colours 8 and 9 only, giving 00 C0;
  // plane 2 for 4 to 7, giving 0F 00; plane 0 for the odd colours, giving 55 40.
  const Bytes expected = {
      9,    0,    1,    0,                             //
      0x00, 0xC0, 0x0F, 0x00, 0x33, 0x00, 0x55, 0x40,  // planes 3, 2, 1, 0 of row 0
      0xFF, 0xC0, 0xFF, 0xC0, 0xFF, 0xC0, 0xFF, 0xC0,  // row 1: pad bits are 0
      0xAA, 0xAA};                                     // trailer counted, not written
  EXPECT_EQ(buffer, expected);

  // The same image put elsewhere is the same pixels.
  PutImage(300, 200, buffer, NormalPut);
  for (int x = 0; x < 10; ++x) {
    EXPECT_EQ(At(300 + x, 200), x);
    EXPECT_EQ(At(300 + x, 201), 15);
  }
  EXPECT_EQ(At(310, 200), 0);  // the pad bits draw nothing
}

TEST_F(ImageTest, GetImageTakesTheCornersInEitherOrderAndReadsOffScreenAsZero) {
  Scribble(0, 0, 20, 20, 7);
  const Image forward = Image::Grab(2, 3, 12, 9);
  const Image backward = Image::Grab(12, 9, 2, 3);
  // The bytes are copied into vectors because spans have no comparison of their own.
  EXPECT_EQ(std::vector(forward.Bytes().begin(), forward.Bytes().end()),
            std::vector(backward.Bytes().begin(), backward.Bytes().end()));

  page().fill(15);
  // Columns -3 to -1 and rows -2 and -1 lie off the screen, so the image's first three columns and
  // first two rows must be 0.
  const Image corner = Image::Grab(-3, -2, 4, 1);  // 8 x 4, only 5 x 2 on screen
  ClearDevice();
  PutImage(10, 10, corner, NormalPut);
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 8; ++x)
      EXPECT_EQ(At(10 + x, 10 + y), (x >= 3 && y >= 2) ? 15 : 0) << x << "," << y;
}

TEST_F(ImageTest, GetImageIntoAShortBufferWritesNothing) {
  Scribble(0, 0, 49, 49, 3);
  // At 1405 bytes the header and rows, 1404 in all, would still fit. GetImage wants the full
  // ImageSize, trailer included, unlike ReadImageHeader.
  Bytes buffer(ImageSize(0, 0, 49, 49) - 1, 0x5A);
  GetImage(0, 0, 49, 49, buffer);
  EXPECT_EQ(buffer, Bytes(buffer.size(), 0x5A));

  Bytes small(64, 0x5A);
  GetImage(INT_MIN, INT_MIN, INT_MAX, INT_MAX, small);  // more than a header can say
  // 65537 columns would need 65536 in the header's two-byte width field, one more than it can
  // hold.
  GetImage(0, 0, 65536, 0, small);
  EXPECT_EQ(small, Bytes(64, 0x5A));
  EXPECT_TRUE(Image::Grab(INT_MIN, 0, INT_MAX, 0).Empty());
  EXPECT_EQ(Image::Grab(0, 0, 65535, 0).Bytes().size(),
            ImageBytes(65536, 1));  // the widest there is
}

// Grab an area, clear, put it back elsewhere: the same pixels, nothing else.
class RoundTrip : public ImageTest, public ::testing::WithParamInterface<std::pair<int, int>> {};

TEST_P(RoundTrip, PutImageRestoresWhatGetImageTook) {
  const auto [w, h] = GetParam();
  // The seed comes from the size, so a failing size can be repeated with the same pixels.
  Scribble(0, 0, w - 1, h - 1, static_cast<unsigned>(w * 1000 + h));
  const Page before = page();
  const Image image = Image::Grab(0, 0, w - 1, h - 1);
  ASSERT_EQ(image.Bytes().size(), ImageBytes(w, h));

  const int x = kScreenWidth - w, y = kScreenHeight - h;  // flush with the far corner
  ClearDevice();
  PutImage(x, y, image, NormalPut);
  for (int row = 0; row < kScreenHeight; ++row)
    for (int col = 0; col < kScreenWidth; ++col) {
      const bool inside = col >= x && row >= y;
      const int expected =
          inside ? before[static_cast<std::size_t>((row - y) * kScreenWidth + col - x)] : 0;
      // ASSERT stops at the first wrong pixel, where EXPECT could report up to 224000 of them.
      ASSERT_EQ(At(col, row), expected) << col << "," << row;
    }
}

// Widths 7, 8 and 9 sit on both sides of a byte boundary, and 17 leaves seven pad bits in its
// third byte.
INSTANTIATE_TEST_SUITE_P(Sizes, RoundTrip,
                         ::testing::Values(std::pair{1, 1}, std::pair{7, 3}, std::pair{8, 8},
                                           std::pair{9, 5}, std::pair{17, 12}, std::pair{50, 50},
                                           std::pair{450, 150}, std::pair{640, 350}));

TEST_F(ImageTest, PutImageRefusesWhatWouldReachPastLeftTopOrRight) {
  Scribble(0, 0, 49, 49, 11);
  const Page before = page();
  const Image image = Image::Grab(0, 0, 49, 49);
  ClearDevice();
  struct Case {
    int x, y;
  };
  // At x = 591 the last column would be 640, one too far. At INT_MAX - 10, adding the width
  // overflows an int, so the check must not rely on that sum.
  for (Case c : {Case{-1, 0}, Case{0, -1}, Case{591, 0}, Case{INT_MAX, 0}, Case{INT_MIN, 100},
                 Case{100, INT_MIN}, Case{INT_MAX - 10, 0}}) {
    PutImage(c.x, c.y, image, NormalPut);
    EXPECT_TRUE(PixelsOf(page()).empty()) << c.x << "," << c.y;
  }
  PutImage(590, 0, image, NormalPut);  // right edge exactly at 639
  for (int row = 0; row < 50; ++row)
    for (int col = 0; col < 50; ++col)
      ASSERT_EQ(At(590 + col, row), before[static_cast<std::size_t>(row * kScreenWidth + col)]);
}

TEST_F(ImageTest, PutImageRefusesBuffersShorterThanTheirRows) {
  page().fill(15);
  const Image image = Image::Grab(0, 0, 49, 49);
  const auto bytes = image.Bytes();
  ClearDevice();

  // The header and rows need 1404 bytes; this span has 1403, so the last row lacks its final byte
  // and nothing at all may be drawn.
  PutImage(0, 0, bytes.first(ImageBytes(50, 50) - 3), NormalPut);  // one pixel byte short
  PutImage(0, 0, bytes.first(3), NormalPut);
  PutImage(0, 0, {}, NormalPut);
  Bytes claimsMore(bytes.begin(), bytes.end());
  claimsMore[2] = 50;  // 51 rows announced, 50 present
  PutImage(0, 0, claimsMore, NormalPut);
  EXPECT_TRUE(PixelsOf(page()).empty());

  // Without the two trailing bytes the image is whole.
  PutImage(0, 0, bytes.first(ImageBytes(50, 50) - kImageTrailerBytes), NormalPut);
  EXPECT_EQ(PixelsOf(page(), 15).size(), 2500u);
}

TEST_F(ImageTest, PutImageLeavesOutTheRowsBelowTheScreen) {
  Scribble(0, 0, 49, 49, 5);
  const Page before = page();
  const Image image = Image::Grab(0, 0, 49, 49);
  ClearDevice();
  // The bottom edge cuts where the other three refuse: rows 340 to 349 take the first ten rows of
  // the image, and the remaining forty are dropped.
  PutImage(100, 340, image, NormalPut);
  for (int row = 0; row < 10; ++row)
    for (int col = 0; col < 50; ++col)
      ASSERT_EQ(At(100 + col, 340 + row),
                before[static_cast<std::size_t>(row * kScreenWidth + col)]);
  for (int row = 0; row < 340; ++row)
    for (int col = 0; col < kScreenWidth; ++col) ASSERT_EQ(At(col, row), 0);

  ClearDevice();
  PutImage(100, 350, image, NormalPut);
  // The image's last row would be past INT_MAX here, so a row sum in int would overflow.
  PutImage(100, INT_MAX, image, NormalPut);
  EXPECT_TRUE(PixelsOf(page()).empty());
}

TEST_F(ImageTest, PutImageReplacesEveryPixelColourZeroIncluded) {
  page().fill(9);
  // All plane bytes are 0, so with the header set to 16 and 11 this is a valid 17 x 12 image of
  // colour 0.
  Bytes black(ImageSize(0, 0, 16, 11), 0);
  black[0] = 16;
  black[2] = 11;
  PutImage(20, 30, black, NormalPut);
  EXPECT_EQ(PixelsOf(page(), 0).size(), 17u * 12u);
  // The image covers columns 20 to 36 and rows 30 to 41; these four pixels are its immediate
  // neighbours.
  EXPECT_EQ(At(19, 30), 9);
  EXPECT_EQ(At(37, 30), 9);
  EXPECT_EQ(At(20, 29), 9);
  EXPECT_EQ(At(20, 42), 9);
}

TEST_F(ImageTest, ImagesGoToAndComeFromThePageInUse) {
  Scribble(0, 0, 9, 9, 9);
  const Image image = Image::Grab(0, 0, 9, 9);
  SetActivePage(1);
  PutImage(0, 0, image, NormalPut);
  EXPECT_EQ(page(1)[0], page(0)[0]);
  // The second grab runs with page 1 active, so equal bytes show that both PutImage and Grab used
  // that page.
  EXPECT_EQ(std::vector(image.Bytes().begin(), image.Bytes().end()), [] {
    const Image again = Image::Grab(0, 0, 9, 9);
    return std::vector(again.Bytes().begin(), again.Bytes().end());
  }());
}

}  // namespace
}  // namespace haybop
