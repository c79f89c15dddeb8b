// The icons kept in packaging/ and the window's icon built into the game
// are the icon's drawing, pixel for pixel: a change to the art that was not
// drawn again (cmake --build <build> --target pictures) shows here.
#include "icon.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "icon/window_icon.h"
#include "pictures.h"
#include "png_read.h"

namespace haybop::pictures {
namespace {

struct Decoded {
  int width = 0, height = 0;
  // One 0xAARRGGBB value per pixel, rows top first: the layout IconArgb returns, so the two
  // vectors compare directly.
  std::vector<std::uint32_t> argb;
};

// An RGBA PNG as libpng reads it; nothing where it is something else.
std::optional<Decoded> ReadRgbaPng(const std::string& path) {
  const auto png = ReadPng(path);
  if (!png || png->channels != 4) return std::nullopt;
  Decoded decoded{png->width, png->height, {}};
  for (std::size_t at = 0; at < png->pixels.size(); at += 4) {
    const std::uint8_t* p = png->pixels.data() + at;
    // PNG stores the bytes as R, G, B, A, so 55 AA 00 FF becomes 0xff55aa00. The casts come before
    // the shifts because a plain byte promotes to signed int, which an alpha of 255 shifted by 24
    // would overflow.
    decoded.argb.push_back(static_cast<std::uint32_t>(p[3]) << 24 |
                           static_cast<std::uint32_t>(p[0]) << 16 |
                           static_cast<std::uint32_t>(p[1]) << 8 | p[2]);
  }
  return decoded;
}

std::string Committed(const std::string& name) {
  return std::string(HAYBOP_PACKAGING_DIR) + "/" + name;
}

// Compares the built-in pixels with the PNG, not with the drawing; CommittedPngsAreTheDrawing ties
// the PNGs to IconArgb for the sizes in kIconSizes.
TEST(WindowIcon, IsTheCommittedIconOfItsSize) {
  const int size = WindowIconSize();
  const auto png = ReadRgbaPng(Committed("haybop-" + std::to_string(size) + ".png"));
  ASSERT_TRUE(png) << "no icon of " << size << " pixels in packaging/";
  ASSERT_EQ(png->width, size);
  ASSERT_EQ(png->height, size);
  const auto pixels = WindowIconPixels();
  ASSERT_EQ(pixels.size(), static_cast<std::size_t>(size) * size);
  // This form of std::equal takes no end for the second range, so the size checks above must stop
  // the test first.
  EXPECT_TRUE(std::equal(pixels.begin(), pixels.end(), png->argb.begin()));
}

TEST(WindowIcon, HasTheSkySeeThroughAndTheGrassGreen) {
  // The channels in SDL's order: a swap would turn the grass another colour.
  const int size = WindowIconSize();
  const auto pixels = WindowIconPixels();
  ASSERT_EQ(pixels.size(), static_cast<std::size_t>(size) * size);
  EXPECT_EQ(pixels[0] >> 24, 0u) << "the top left corner is sky";
  // Bottom row, middle column: at size 64 that is index 63 * 64 + 32 = 4064.
  EXPECT_EQ(pixels[static_cast<std::size_t>((size - 1) * size + size / 2)], 0xff55aa00u)
      << "the grass";
}

TEST(Icons, CommittedPngsAreTheDrawing) {
  for (int size : kIconSizes) {
    SCOPED_TRACE(size);
    const auto png = ReadRgbaPng(Committed("haybop-" + std::to_string(size) + ".png"));
    ASSERT_TRUE(png);
    ASSERT_EQ(png->width, size);
    ASSERT_EQ(png->height, size);
    // EXPECT lets the loop go on to the other sizes, while a failed ASSERT above ends the whole
    // test.
    EXPECT_TRUE(png->argb == IconArgb(size, HAYBOP_ICON_GRIDS_DIR))
        << "packaging/haybop-" << size << ".png is not the icon's drawing: draw the pictures again";
  }
}

TEST(Icons, CommittedSvgIsTheDrawing) {
  std::ifstream file(Committed("haybop.svg"), std::ios::binary);
  // A file that cannot be opened reads as an empty string and shows up as a mismatch.
  const std::string svg{std::istreambuf_iterator<char>(file), {}};
  EXPECT_EQ(svg, IconSvg());
}

TEST(Icons, EverySizeHasAPictureOnSeeThroughSky) {
  for (int size : kIconSizes) {
    SCOPED_TRACE(size);
    const auto argb = IconArgb(size, HAYBOP_ICON_GRIDS_DIR);
    ASSERT_EQ(argb.size(), static_cast<std::size_t>(size) * size);
    EXPECT_EQ(argb.front() >> 24, 0u) << "the top left corner is sky";
    EXPECT_EQ(argb[static_cast<std::size_t>((size - 1) * size + size / 2)], 0xff55aa00u)
        << "grass at the bottom";
  }
}

TEST(Icons, ABrokenGridIsReportedWithItsFile) {
  // The process id keeps test runs at the same time out of each other's folder.
  const auto dir =
      std::filesystem::temp_directory_path() / ("haybop-icon-test-" + std::to_string(getpid()));
  std::filesystem::create_directories(dir);
  {
    // The inner block closes the stream, so the rows are on disk before IconArgb reads them.
    std::ofstream grid(dir / "haybop-16.txt");
    for (int row = 0; row < 15; ++row) grid << std::string(16, '1') << '\n';  // one row short
  }
  // Stays empty if nothing is thrown, and the search for the file name then fails.
  std::string message;
  try {
    IconArgb(16, dir.string());
  } catch (const std::runtime_error& error) {
    message = error.what();
  }
  EXPECT_NE(message.find("haybop-16.txt"), std::string::npos) << message;
  std::string missing;
  try {
    // No grid for 24 was written, so this takes the missing-file path.
    IconArgb(24, dir.string());
  } catch (const std::runtime_error& error) {
    missing = error.what();
  }
  EXPECT_NE(missing.find("haybop-24.txt"), std::string::npos) << missing;
  // Reached even after a failed check, since the checks above are EXPECTs.
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace haybop::pictures
