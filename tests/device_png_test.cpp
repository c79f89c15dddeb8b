// The PNG writer, read back by libpng: every layout the game writes comes
// back pixel for pixel, in the colour type it was written in.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "device/virtual/png.h"
#include "png_read.h"

namespace haybop {
namespace {

using Bytes = std::vector<std::uint8_t>;

class PngTest : public ::testing::Test {
 protected:
  ~PngTest() override { std::filesystem::remove(path_); }
  const std::string path_ = (std::filesystem::temp_directory_path() /
                             ("haybop_png_test_" + std::to_string(::getpid()) + ".png"))
                                .string();
};

Bytes Noise(std::size_t size) {
  Bytes bytes(size);
  for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<std::uint8_t>(i * 7 + i / 1000);
  return bytes;
}

struct Layout {
  const char* name;
  int width, height, channels;
  Bytes pixels;
};

TEST_F(PngTest, EveryLayoutReadsBackExactly) {
  const Layout layouts[] = {
      {"3 x 2 RGB", 3, 2, 3, {255, 0, 0, 0, 255, 0, 0, 0, 255, 1, 2, 3, 250, 251, 252, 7, 8, 9}},
      // Rows that differ from the one above by wrapping amounts.
      {"2 x 3 RGBA", 2, 3, 4, {0, 0,   0,   0,   255, 255, 255, 255, 255, 1,   0, 128,
                               0, 254, 255, 127, 1,   0,   255, 0,   254, 255, 0, 255}},
      {"a column", 1, 9, 3, Noise(27)},
      {"a row", 9, 1, 4, Noise(36)},
      {"a screen of noise", 640, 350, 3, Noise(640 * 350 * 3)},
      {"an icon of noise", 256, 256, 4, Noise(256 * 256 * 4)},
  };
  for (const Layout& layout : layouts) {
    SCOPED_TRACE(layout.name);
    ASSERT_TRUE(WritePng(path_, layout.width, layout.height, layout.channels, layout.pixels));
    std::string why;
    const auto png = ReadPng(path_, &why);
    ASSERT_TRUE(png) << why;
    EXPECT_EQ(png->width, layout.width);
    EXPECT_EQ(png->height, layout.height);
    EXPECT_EQ(png->channels, layout.channels);
    EXPECT_TRUE(png->pixels == layout.pixels);
  }
}

TEST_F(PngTest, AFlatScreenPacksSmall) {
  // Most of a screen is sky and hills: far below its 672,000 bytes.
  Bytes rgb(640 * 350 * 3);
  for (std::size_t i = 0; i < rgb.size(); i += 3) rgb[i + 2] = i < rgb.size() / 2 ? 170 : 0;
  ASSERT_TRUE(WritePng(path_, 640, 350, rgb));
  EXPECT_LT(std::filesystem::file_size(path_), 4096U);
  const auto png = ReadPng(path_);
  ASSERT_TRUE(png);
  EXPECT_TRUE(png->pixels == rgb);
}

TEST_F(PngTest, RefusesWhatItCannotWrite) {
  const Bytes rgb(12, 0);
  EXPECT_FALSE(WritePng("/nonexistent-dir/x.png", 2, 2, rgb));
  EXPECT_FALSE(WritePng(path_, 0, 2, rgb));
  EXPECT_FALSE(WritePng(path_, 2, -1, rgb));
  EXPECT_FALSE(WritePng(path_, 3, 2, rgb));      // 18 bytes needed
  EXPECT_FALSE(WritePng(path_, 1, 3, rgb));      // 9 bytes: 12 is too many
  EXPECT_FALSE(WritePng(path_, 1, 1, 2, rgb));   // grey and alpha is not written
  EXPECT_FALSE(WritePng(path_, 2, 2, 4, rgb));   // 16 bytes needed
  EXPECT_FALSE(std::filesystem::exists(path_));  // none of them left a file
  EXPECT_TRUE(WritePng(path_, 3, 1, 4, rgb));
}

}  // namespace
}  // namespace haybop
